// The station the tool works on: a simulated tester configured from the
// command line, handed to the library, with the switch hardware detected.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "bench.h"
#include "plan/sweep_split.h"
#include "report/file_lock.h"

class duvedHndl;
namespace sim {
class SimulatedTester;
}  // namespace sim
namespace recording {
class RecordingTester;
class ReplayTester;
}  // namespace recording

namespace bench_tool {

struct StationOptions {
    std::string model = "et";  // none, pb, et, mimo, zelb
    uint64_t seed = 1;
    unsigned latencyMs = 1;
    // Sensitivity of the DUT ports at the segment used, dBm: one value sets
    // every port, a list sets ports 1, 2, ... one by one; empty: the preset's.
    std::vector<double> dutSensitivity;
    // Waterfall width of the DUT ports (90 % to 1 % PER), dB, as
    // dutSensitivity: one value for every port or one per port.
    std::vector<double> dutWaterfall;
    // Transmit power of the DUT ports, dBm: one value at every step, a list
    // one per step of a TX sequence (the first also outside a sequence);
    // empty: the preset's.
    std::vector<double> dutTxPower;
    bool realtime = false;
    // --record: the conversation with the tester is written to this file,
    // its header naming the command words that made it.
    std::string recordFile;
    std::vector<std::string> recordCommand;
    // dizevizi replay FILE ...: the tester answers from this recording
    // instead of the simulator (the other options still describe the station
    // it was made on).
    std::string replayFile;
    // dizevizi replay --partial: the command may use fewer operations than
    // were recorded (else that is a divergence).
    bool partialReplay = false;
    // --sim-fault NAME=VALUE: simulator faults (sim/fault_names.h), switched
    // on once the hardware is detected, so that they hit the measurement.
    std::vector<std::string> simFaults;
};

// The model names --model takes.
const std::vector<std::string>& StationModelNames();

// True once a station ended with its conversation spoiled: a replay that
// diverged from its recording or (unless partial) left part of it unasked,
// or a recording that could not be written.
// The station said why on err when it ended.
bool StationConversationFailed();

// "ET switch", "PB switch", ... for a model type of the library (its
// description in the model facts).
const char* ModelTypeName(int modelType);

class Station {
public:
    Station();
    // Prints the divergence report of a replay, or the failure of a
    // recording, on the err given to Create.
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Builds the simulated tester (the DUT sensitivity given for `segment`),
    // or the replay of a recording, wraps it in the recorder when asked, and
    // hands it to the library. 0, or the failing code (reported on err).
    // `make` builds a tester of another kind from the bench (benchmarks
    // count the commands that way); empty: a plain simulated tester.
    using TesterMaker = std::function<std::unique_ptr<sim::SimulatedTester>(const sim::Bench&)>;
    int Create(const StationOptions& options, int segment, std::ostream& err,
               const TesterMaker& make = {});
    // Lets the library identify the switch hardware and create its driver.
    // 0, or the failing code (reported on err).
    int Detect(std::ostream& err);

    duvedHndl& tester();
    const sim::Bench& bench() const;
    int modelType() const { return modelType_; }
    const std::string& serial() const { return serial_; }
    // DUT ports the detected hardware serves, and the port identifier of
    // each (1 .. portCount), as the library's model facts say.
    int portCount() const;
    int portId(int dutPort) const;
    // The receiver sweep the library runs the detected model's plans with.
    SweepKind sweepKind() const;
    // Airtime plus gap of one packet per waveform segment, us.
    std::vector<double> PacketUs() const;
    unsigned latencyMs() const { return latencyMs_; }
    // The station clock (virtual on the simulator) when the tester was made, ms.
    uint64_t clockStartMs() const { return clockStartMs_; }
    // Sets the generator and analyser frequency, MHz.
    void SetFrequencyMHz(double freqMHz);
    // The station's port calibration (an offset file of "dizevizi line
    // correlate"), dB per DUT port: what each port's path reads off the
    // line. The library plays it as the ports' offsets, so that the DUT gets
    // the target level, and the tool takes it off the levels the readers
    // report, so that they are the levels the DUT got.
    void SetPortCalibrationDb(const std::array<double, 4>& db) { calibrationDb_ = db; }
    double PortCalibrationDb(int port) const { return calibrationDb_[static_cast<size_t>(port)]; }

private:
    // Opens the replay or the recording the options ask for; false after
    // reporting why not on err.
    bool OpenConversation(const StationOptions& options, const TesterMaker& make,
                          std::ostream& err);

    sim::Bench bench_;
    std::unique_ptr<sim::SimulatedTester> simulator_;
    std::unique_ptr<recording::ReplayTester> replay_;
    std::unique_ptr<recording::RecordingTester> recorder_;
    duvedHndl* tester_ = nullptr;  // the handle the library works on
    std::string recordFile_;
    std::vector<std::string> simFaults_;
    bool partialReplay_ = false;
    FileLock recordLock_;  // no second program writes the same recording
    std::ostream* err_ = nullptr;
    int modelType_ = 0;
    std::string serial_;
    unsigned latencyMs_ = 1;
    std::array<double, 4> calibrationDb_{};
    uint64_t clockStartMs_ = 0;
};

}  // namespace bench_tool
