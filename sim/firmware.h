// The simulated instrument firmware: every piece of state the command
// families act on, and the dispatch of a command text to its family by the
// longest matching prefix.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "attenuator_box.h"
#include "bench.h"
#include "command_parser.h"
#include "dut_model.h"
#include "duved.h"
#include "eeprom_image.h"
#include "middleware.h"
#include "sequencer.h"
#include "step_records.h"

namespace sim {

// Tester settings as last applied with SetRx / SetTx / SetTxRx: the RF path
// works from these, not from the handle's members.
struct AppliedSettings {
    DuvedVsaSettings vsa;
    DuvedVsaPort vsaPort;
    DuvedVsgSettings vsg;
    DuvedVsgPort vsgPort;
};

// Values of the "L2_" mode commands.
struct ModeSettings {
    uint32_t txMarker = 0, txTrigger = 0, txSync = 0, txMultiPort = 0;
    uint32_t rxSync = 0, rxTrigger = 0, rxDelayEnable = 0;
};

// The generator's DAC period counter: a wave segment played a number of
// periods (one period = one packet and its gap).
struct DacPlayback {
    uint32_t periodsRequested = 1;
    bool playing = false;
    uint32_t periods = 0;
    double periodUs = 0.0;
    uint64_t startMs = 0;
};

// A step-table download in progress and the tables applied so far.
struct DownloadState {
    enum class Family { None, Pb, Z21 };
    Family begun = Family::None;  // a begin command opened a download
    bool pendingValid = false;    // data arrived with a good checksum
    std::vector<Record> pending;
    // Applied tables; empty until one is applied (a table is never empty).
    std::vector<Record> pbReceive, pbTransmit, z21;
};

class Firmware {
public:
    explicit Firmware(const Bench& bench);

    // Runs one command text; `reply` receives the answer and its status.
    void Execute(const std::string& text, Reply& reply);

    // Current time on the platform clock, ms.
    static uint64_t NowMs();
    // True while a receive sequence or a segment playback is sending.
    bool GeneratorBusy();

    bool HasBox() const;
    bool IsPb() const { return bench.model == Model::PB; }

    // Register writes that start and stop sequences go through here.
    void WriteVsaRegister(uint32_t reg, uint32_t value);
    void WriteVsgRegister(uint32_t reg, uint32_t value);
    void WriteDetectorRegister(uint32_t reg, uint32_t value);

    const Bench& bench;
    DutModel dut;
    AttenuatorBox box;
    Eeprom eeprom;
    // The generator plays receive sequences, the analyser captures transmit
    // sequences; on the PB both can run at once.
    Sequencer receiver;
    Sequencer transmitter;
    Middleware middleware;
    AppliedSettings applied;
    ModeSettings modes;
    DacPlayback dac;
    DownloadState downloads;
    std::map<uint32_t, uint32_t> vsaRegisters, vsgRegisters, detectorRegisters;
    std::array<double, 4> detectorDacVolts{{0.0, 0.0, 0.0, 0.0}};
    double gapTimeoutSec = 0.0;

private:
    void StartSequence(Sequencer::Kind kind);
    void StopSequence(Sequencer& sequencer);
};

}  // namespace sim
