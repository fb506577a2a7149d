// The simulated tester: a tester handle with an instrument behind it. It
// answers every command the switch drivers send, keeps state, plays step
// tables in (virtual) time and refuses what real firmware would refuse
// (unknown command, malformed number, value out of range, wrong checksum).
//
//   sim::SimulatedTester tester(sim::Bench::et());
//   HXEXT_Init(&tester);
//   HXEXT_MpsInitialize(&model, serial, sizeof serial);
//
// Unless the bench asks for real time, constructing a tester installs the
// platform's virtual clock, so waits and sequences cost no real time.
#pragma once

#include <memory>

#include "bench.h"
#include "capture_store.h"
#include "duved.h"
#include "zelb_adapter.h"

namespace sim {

class Firmware;

class SimulatedTester : public duvedHndl {
public:
    explicit SimulatedTester(const Bench& bench = Bench::et());
    ~SimulatedTester() override;

    const Bench& bench() const { return bench_; }
    // The configuration, to change while the tester runs: faults, latency,
    // the DUT, the segments and the Zelb deviations are read as it goes; the
    // seed, the clock, the box error scale and the EEPROM only when built.
    Bench& bench() { return bench_; }
    // The faults in force; a test may change them between calls.
    Faults& faults() { return bench_.faults; }
    // Commands and operations sent to the instrument so far (what the link
    // fault counts).
    unsigned long exchanges() const { return exchanges_; }
    // The instrument state, for tests of the simulator itself.
    Firmware& firmware() { return *firmware_; }

    int GetVersion(char* text, int size) override;
    int SetRx() override;
    int SetTx() override;
    int SetTxRx() override;
    int SetWave(const char* waveFileName, bool autoPlay) override;
    int Capture() override;
    int Capture(HXV_CAPTURE_TYPE_ENUM type) override;
    int ContCapture(HXV_DC_CONT_ENUM mode, int wait) override;
    bool TxDone(int* status) override;
    int MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                    int mode) override;
    int MiscSendCmd(const char* data, int length) override;
    int MiscMwCmd(const char* name, int step, double value) override;
    int ZelbEnable() override;
    int ZelbSetupSwitchCapture(ZELB_TX_TEST* test) override;
    int ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]) override;
    bool ZelbGetSerialNumber(char* text, int size) override;
    void ZelbPrintDebug(bool enable) override;

private:
    // Time one exchange with the instrument takes.
    void Latency();
    // Starts an exchange for `operation`: its latency, the link's count-down
    // and the operation refusals. 0, or the status the operation fails with.
    int Contact(const char* operation);
    // A text or middleware command with the faults that act on commands:
    // a slow reply, then 0 to carry it out or the status of its refusal
    // (`errorText` set when it answers status 0 with an error text).
    int CommandFaults(const std::string& text, bool& errorText);
    // Hands the capture built in capture_ to the handle.
    void PublishCapture();
    int Refuse(int status, const char* operation, const char* why);
    int ApplyAnalyser();
    int ApplyGenerator();
    int SingleCapture();
    // Runs a text command with the faults applied.
    int Exchange(const std::string& text, std::string& replyText, bool& binary);

    Bench bench_;
    std::unique_ptr<Firmware> firmware_;
    CaptureStore capture_;
    ZelbAdapter zelb_;
    bool captureArmed_ = false;
    unsigned startsWhenArmed_ = 0;  // transmit sequences started before arming
    unsigned txDonePolls_ = 0;      // for the flapping TxDone
    unsigned long exchanges_ = 0;
};

}  // namespace sim
