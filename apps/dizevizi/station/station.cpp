/*
 * Sets up the tester that the library talks to: a replayed recording or a simulator, optionally
 * wrapped in a recorder. Create comes first, then Detect, because the port and sweep queries use
 * the model type that Detect stores. Problems of a replay or recording that show only at the end
 * are reported by the destructor, which sets a flag shared by the whole process. That flag is
 * therefore complete only once the Station is gone.
 */
#include "station/station.h"

#include <cstring>

#include "DIzevIzi.h"
#include "fault_names.h"
#include "os_clock.h"
#include "recording_tester.h"
#include "replay_tester.h"
#include "simulated_tester.h"
#include "station/return_codes.h"

namespace bench_tool {

namespace {
// Set by the destructor and never cleared, so one failed conversation marks the whole process.
bool conversationFailed = false;
}  // namespace

bool StationConversationFailed() {
    return conversationFailed;
}

const std::vector<std::string>& StationModelNames() {
    static const std::vector<std::string> names = {"none", "pb", "et", "mimo", "zelb"};
    return names;
}

const char* ModelTypeName(int modelType) {
    return HXEXT_ModelDescription(modelType);
}

Station::Station() = default;

Station::~Station() {
    // Without Create there is no stream to report to. The stream given to Create is kept by
    // address and must outlive the Station.
    if (err_ == nullptr) return;
    if (replay_ != nullptr && replay_->diverged()) {
        *err_ << "dizevizi: " << replay_->divergenceReport();
        conversationFailed = true;
    } else if (replay_ != nullptr && replay_->remaining() > 0) {
        *err_ << "dizevizi: the command asked for " << replay_->answered() << " of the "
              << replay_->answered() + replay_->remaining() << " operations of the recording"
              << (partialReplay_ ? " (a partial replay)\n"
                                 : "; the replay diverged (--partial allows that)\n");
        if (!partialReplay_) conversationFailed = true;
    }
    if (recorder_ != nullptr && !recorder_->ok()) {
        *err_ << "dizevizi: " << recordFile_ << ": " << recorder_->writeError() << "\n";
        conversationFailed = true;
    }
}

// Each layer is owned by its own member, and tester_ points to the outermost one. On failure the
// reason is written to err and false is returned.
bool Station::OpenConversation(const StationOptions& options, const TesterMaker& make,
                               std::ostream& err) {
    std::string error;
    if (!options.replayFile.empty()) {
        replay_ = recording::ReplayTester::FromFile(options.replayFile, error);
        if (replay_ == nullptr) {
            err << "dizevizi: the recording is refused: " << error << "\n";
            return false;
        }
        tester_ = replay_.get();
        partialReplay_ = options.partialReplay;
    } else {
        // The simulator is built on bench_, which Create must have filled before this call.
        simulator_ = make ? make(bench_) : std::make_unique<sim::SimulatedTester>(bench_);
        tester_ = simulator_.get();
    }
    if (!options.recordFile.empty()) {
        recorder_ = std::make_unique<recording::RecordingTester>(*tester_);
        // The lock is taken before the file is opened; if it fails, Open is not tried.
        if (!recordLock_.Lock(options.recordFile, error) ||
            !recorder_->Open(options.recordFile, error, options.recordCommand)) {
            err << "dizevizi: " << error << "\n";
            return false;
        }
        recordFile_ = options.recordFile;
        tester_ = recorder_.get();
    }
    return true;
}

int Station::Create(const StationOptions& options, int segment, std::ostream& err,
                    const TesterMaker& make) {
    sim::Bench bench = sim::Bench::et();  // also for a name no preset has
    sim::Bench::Preset(options.model, bench);
    bench.seed = options.seed;
    bench.latencyMs = options.latencyMs;
    bench.realTime = options.realtime;
    // One value sets every port, a list the ports one by one; each becomes the
    // port's offset from the reference receiver of the segment.
    const std::vector<double>& wanted = options.dutSensitivity;
    for (size_t p = 0; p < bench.dut.size(); ++p) {
        // Ports beyond the end of a list keep their preset value.
        if (wanted.empty() || (wanted.size() > 1 && p >= wanted.size())) break;
        // The offset is cleared before the reference is read, so that one from the preset cannot
        // enter the difference. Wanting -92 dBm against a reference of -90 dBm gives an offset of
        // -2 dB.
        bench.dut[p].sensitivityOffsetDb = 0.0;
        bench.dut[p].sensitivityOffsetDb =
            wanted[wanted.size() == 1 ? 0 : p] -
            bench.SensitivityDbm(static_cast<int>(p), static_cast<unsigned>(segment));
    }
    const std::vector<double>& widths = options.dutWaterfall;
    for (size_t p = 0; p < bench.dut.size(); ++p) {
        if (widths.empty() || (widths.size() > 1 && p >= widths.size())) break;
        bench.dut[p].waterfallDb = widths[widths.size() == 1 ? 0 : p];
    }
    for (sim::DutPort& port : bench.dut) {
        if (options.dutTxPower.empty()) break;
        // Unlike the lists above, this one is not spread over the ports: every port gets the first
        // value as its power and, if there are several, the whole list as steps.
        port.txPowerDbm = options.dutTxPower.front();
        if (options.dutTxPower.size() > 1) port.txStepPowerDbm = options.dutTxPower;
    }
    latencyMs_ = options.latencyMs;
    simFaults_ = options.simFaults;
    // The bench and the error stream have to be in place before the conversation opens: the
    // simulator is built from the one, and the destructor reports through the other even if
    // opening fails.
    bench_ = bench;
    err_ = &err;
    // No library call ran: the reason is on err already.
    const bool opened = OpenConversation(options, make, err);
    clockStartMs_ = OsMonotonicMs();
    if (!opened) return -1;
    int rc = HXEXT_Init(tester_);
    if (rc != 0) ReportFailure(err, "HXEXT_Init", rc);
    return rc;
}

int Station::Detect(std::ostream& err) {
    char serial[1024] = {0};
    int model = 0;
    int rc = HXEXT_MpsInitialize(&model, serial, static_cast<int>(sizeof serial));
    // Ends the text even if the call filled the whole buffer. Model and serial are stored whatever
    // the return code.
    serial[sizeof serial - 1] = '\0';
    modelType_ = model;
    serial_ = serial;
    if (rc != 0) ReportFailure(err, "HXEXT_MpsInitialize", rc);
    // The option checked each one: a name and a value the fault takes.
    if (simulator_ != nullptr)
        for (const std::string& fault : simFaults_) {
            const size_t eq = fault.find('=');
            sim::SetFault(simulator_->faults(), fault.substr(0, eq),
                          eq == std::string::npos ? std::string() : fault.substr(eq + 1));
        }
    return rc;
}

duvedHndl& Station::tester() {
    return *tester_;
}

const sim::Bench& Station::bench() const {
    return bench_;
}

int Station::portCount() const {
    return HXEXT_ModelPortCount(modelType_);
}

int Station::portId(int dutPort) const {
    return HXEXT_ModelPortId(modelType_, dutPort);
}

SweepKind Station::sweepKind() const {
    return SweepKindOf(HXEXT_ModelRxSweep(modelType_));
}

// The time per packet is airtime plus the gap after it, with one entry per segment in the bench's
// order. It comes from the bench settings even during a replay.
std::vector<double> Station::PacketUs() const {
    std::vector<double> us;
    for (const sim::WaveSegment& s : bench().segments) us.push_back(s.airtimeUs + s.gapUs);
    return us;
}

// Generator and analyzer settings are kept on the same frequency. Create must have set a tester
// before this is called.
void Station::SetFrequencyMHz(double freqMHz) {
    tester_->vsgSettings->rfFreqHz = freqMHz * 1e6;
    tester_->vsaSettings->rfFreqHz = freqMHz * 1e6;
}

}  // namespace bench_tool
