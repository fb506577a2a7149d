/*
 * Answers the tester library's calls from a simulated Firmware. Settings, captures and command
 * texts first pass through Contact, which spends the latency, counts the exchange and applies link
 * and refusal faults; refusals leave their reason in lastErrorText. Handle settings reach the RF
 * path only once SetRx, SetTx or SetTxRx has copied them into the firmware's applied settings.
 * Captures clear the store, append stretches of constant power and publish the result. A triggered
 * capture needs a fixed order: arm with ContCapture, start the transmit sequence, then call
 * ContCapture again to wait.
 */
#include "simulated_tester.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "firmware.h"
#include "os_clock.h"
#include "rf_path.h"

namespace sim {

namespace {

constexpr uint64_t kVirtualStartMs = 1000000;
// How long a triggered capture waits for a sequence that never ends.
constexpr unsigned long kCaptureTimeoutMs = 10000;
// Fill behind a reply of the long-reply fault: more than any reply buffer
// of the library holds.
constexpr size_t kLongReplyFill = 65536;

// An empty prefix matches nothing here, which keeps unset prefix faults off. Where empty means
// "all", the caller tests for it separately.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

// Rounds to the nearest sample: 0.25 s at 10 Hz is 2.5, giving 3. Negative and NaN products give
// 0, which callers refuse.
size_t SampleCount(double seconds, double rateHz) {
    double n = std::floor(seconds * rateHz + 0.5);
    return n > 0.0 ? static_cast<size_t>(n) : 0;
}

}  // namespace

// The firmware keeps a reference to the bench, so it is given the member, not the argument. That
// makes later changes to the faults visible to it and requires bench_ to be initialised first.
SimulatedTester::SimulatedTester(const Bench& bench)
    : bench_(bench), firmware_(new Firmware(bench_)), capture_(bench_.seed), zelb_(bench_) {
    if (bench_.realTime)
        OsUseRealClock();
    else if (!OsVirtualClockActive())
        OsUseVirtualClock(kVirtualStartMs);
}

SimulatedTester::~SimulatedTester() = default;

void SimulatedTester::Latency() {
    if (bench_.latencyMs > 0) OsSleep(bench_.latencyMs);
}

// Returns 0 when the operation may go on. Latency and the exchange count come first, so refused
// operations also cost time and are counted.
int SimulatedTester::Contact(const char* operation) {
    Latency();
    ++exchanges_;
    Faults& f = bench_.faults;
    // The prefix is used up on its first match. The link then stays down because the count remains
    // 0 until someone sets it again.
    if (StartsWith(operation, f.linkDropsAtPrefix)) {
        f.linkDropsAtPrefix.clear();
        f.linkCommandsLeft = 0;
    }
    if (f.linkCommandsLeft == 0)
        return Refuse(kStatusLinkLost, operation, "link to the instrument lost");
    // A count of 2 lets two contacts through (2, 1, 0) and refuses the third. Negative values
    // never count down, so the link never drops.
    if (f.linkCommandsLeft > 0) --f.linkCommandsLeft;
    // Whole names are compared: refusing "SetTx" leaves "SetTxRx" working, whereas a link-drop
    // prefix "SetTx" hits both.
    if (std::find(f.refusedOperations.begin(), f.refusedOperations.end(), operation) !=
        f.refusedOperations.end())
        return Refuse(kStatusInjectedFault, operation, "injected fault");
    return 0;
}

int SimulatedTester::CommandFaults(const std::string& text, bool& errorText) {
    const Faults& f = bench_.faults;
    // The delay comes before the failure check, so a command that is about to fail is slowed as
    // well.
    if (f.slowReplyMs > 0 && (f.slowReplyPrefix.empty() || StartsWith(text, f.slowReplyPrefix)))
        OsSleep(f.slowReplyMs);
    errorText = StartsWith(text, f.errorTextPrefix);
    if (StartsWith(text, f.failCommandPrefix)) return kStatusInjectedFault;
    return 0;
}

void SimulatedTester::PublishCapture() {
    // Poisoning precedes publishing so that the samples handed out through captureData carry the
    // fault.
    if (bench_.faults.nanCaptureSamples) capture_.Poison();
    captureData = capture_.Publish();
}

// Hands `status` back so that callers can record the reason and return in one statement. Text too
// long for lastErrorText is cut.
int SimulatedTester::Refuse(int status, const char* operation, const char* why) {
    std::snprintf(lastErrorText, sizeof lastErrorText, "%s: %s", operation, why);
    return status;
}

// Makes no contact, so the version can be read even with the link lost.
int SimulatedTester::GetVersion(char* text, int size) {
    if (text == nullptr || size <= 0) return -1;
    std::snprintf(text, static_cast<size_t>(size), "%s", bench_.versionText.c_str());
    return 0;
}

int SimulatedTester::ApplyAnalyser() {
    if (vsaSettings == nullptr || vsaSettings->vsaPort == nullptr)
        return Refuse(1, "SetRx", "no analyser settings");
    const DuvedVsaPort& p = *vsaSettings->vsaPort;
    // Written as a negated range because comparisons with NaN are false: NaN is refused too, which
    // `< -80 || > 40` would let through.
    if (!(p.rfAmplDb >= -80.0 && p.rfAmplDb <= 40.0))
        return Refuse(2, "SetRx", "analyser level out of range");
    if (!(vsaSettings->samplingTimeSec >= 0.0 && vsaSettings->samplingTimeSec <= 60.0))
        return Refuse(2, "SetRx", "sampling time out of range");
    // Both copies come after all checks, so a refusal keeps the earlier settings. The port needs
    // its own copy because the settings hold only a pointer to it, and later edits to the handle
    // would otherwise show through.
    firmware_->applied.vsa = *vsaSettings;
    firmware_->applied.vsaPort = p;
    return 0;
}

int SimulatedTester::ApplyGenerator() {
    if (vsgSettings == nullptr || vsgSettings->vsgPort == nullptr)
        return Refuse(1, "SetTx", "no generator settings");
    const DuvedVsgPort& p = *vsgSettings->vsgPort;
    if (!(p.rfGainDb >= -140.0 && p.rfGainDb <= 20.0))
        return Refuse(2, "SetTx", "generator level out of range");
    firmware_->applied.vsg = *vsgSettings;
    firmware_->applied.vsgPort = p;
    return 0;
}

int SimulatedTester::SetRx() {
    if (int rc = Contact("SetRx")) return rc;
    return ApplyAnalyser();
}

int SimulatedTester::SetTx() {
    if (int rc = Contact("SetTx")) return rc;
    return ApplyGenerator();
}

// One contact covers both halves. The analyser goes first, and its settings stay applied if the
// generator's are then refused.
int SimulatedTester::SetTxRx() {
    if (int rc = Contact("SetTxRx")) return rc;
    if (int rc = ApplyAnalyser()) return rc;
    return ApplyGenerator();
}

int SimulatedTester::SetWave(const char* waveFileName, bool) {
    if (int rc = Contact("SetWave")) return rc;
    if (waveFileName == nullptr || waveFileName[0] == '\0')
        return Refuse(3, "SetWave", "no wave file");
    // The flag is set in the applied copy as well, so a loaded wave counts without another SetTx.
    // The file itself is not opened here.
    vsgSettings->waveLoaded = 1;
    firmware_->applied.vsg.waveLoaded = 1;
    return 0;
}

int SimulatedTester::SingleCapture() {
    if (int rc = Contact("Capture")) return rc;
    const Firmware& fw = *firmware_;
    size_t n = SampleCount(fw.applied.vsa.samplingTimeSec, bench_.captureSampleRateHz);
    // Checked before sleeping and clearing, so a refusal takes no capture time and keeps the
    // previous samples.
    if (n == 0 || n > CaptureStore::kMaxSamples)
        return Refuse(4, "Capture", "sampling time gives no or too many samples");
    // Rounded up to whole milliseconds, so a 0.5 ms capture still advances the clock by 1 ms.
    OsSleep(static_cast<unsigned long>(std::ceil(fw.applied.vsa.samplingTimeSec * 1000.0)));
    capture_.Clear();
    capture_.Append(SingleCapturePowerDbm(fw), n);
    PublishCapture();
    return 0;
}

int SimulatedTester::Capture() {
    return SingleCapture();
}
int SimulatedTester::Capture(HXV_CAPTURE_TYPE_ENUM) {
    return SingleCapture();
}

// Non-blocking arms the analyser; waiting for the trigger collects the
// transmit sequence started after arming, one stretch per step.
int SimulatedTester::ContCapture(HXV_DC_CONT_ENUM mode, int) {
    if (int rc = Contact("ContCapture")) return rc;
    Firmware& fw = *firmware_;
    if (mode == HXV_DC_NON_BLOCKING) {
        captureArmed_ = true;
        // The start count is remembered, not whether a sequence is playing, because a short one
        // may have ended before the waiting call.
        startsWhenArmed_ = fw.transmitter.starts();
        return 0;
    }
    if (mode != HXV_DC_WAIT_FOR_TRIGGER) return Refuse(2, "ContCapture", "unknown mode");
    if (!captureArmed_) return Refuse(5, "ContCapture", "capture not armed");
    // Disarmed before the remaining checks, so a wait that fails beyond this point needs a new
    // arming call.
    captureArmed_ = false;
    Sequencer& seq = fw.transmitter;
    if (seq.starts() == startsWhenArmed_ || seq.steps().empty())
        return Refuse(5, "ContCapture", "no transmit sequence ran since arming");
    uint64_t now = Firmware::NowMs();
    // Tested before EndMs, which has no meaning for an endless sequence. The time-out is spent on
    // the clock before the refusal.
    if (seq.neverEnds()) {
        OsSleep(kCaptureTimeoutMs);
        return Refuse(6, "ContCapture", "trigger time-out");
    }
    // Waits only for what is left: an end 50.4 ms away sleeps 51 ms, and a sequence already over
    // does not sleep.
    if (seq.playing() && seq.EndMs() > static_cast<double>(now))
        OsSleep(static_cast<unsigned long>(std::ceil(seq.EndMs() - static_cast<double>(now))));
    size_t total = SampleCount(fw.applied.vsa.samplingTimeSec, bench_.captureSampleRateHz);
    if (total == 0 || total > CaptureStore::kMaxSamples)
        return Refuse(4, "ContCapture", "sampling time gives no or too many samples");
    capture_.Clear();
    for (const PlannedStep& s : seq.steps()) {
        // Steps are cut to the space left. With 1000 samples in total, two steps of 600 give 600
        // and 400. The store never exceeds `total`, so the unsigned subtraction cannot wrap.
        size_t n = std::min(total - capture_.size(),
                            SampleCount(s.captureUs * 1e-6, bench_.captureSampleRateHz));
        capture_.Append(s.analyserPowerDbm, n);
    }
    // Pads with the no-signal level when the steps are shorter than the sampling time.
    capture_.Append(kNoSignalDbm, total - capture_.size());
    PublishCapture();
    return 0;
}

// A lost link answers nothing: never done, with the link's status.
bool SimulatedTester::TxDone(int* status) {
    if (status != nullptr) *status = 0;
    // Polls bypass Contact: they cost no latency, are not counted as exchanges and do not use up
    // the remaining link commands.
    if (bench_.faults.linkCommandsLeft == 0) {
        if (status != nullptr) *status = kStatusLinkLost;
        return false;
    }
    if (!firmware_->GeneratorBusy()) return true;
    // With the fault on, polls made while the generator is busy answer true every second time. The
    // counter moves only on those polls.
    return bench_.faults.txDoneFlaps && (++txDonePolls_ % 2) == 0;
}

int SimulatedTester::Exchange(const std::string& text, std::string& replyText, bool& binary) {
    Reply r;
    // Contact and the error text see at most 60 characters, while the command faults and the
    // firmware get the full text.
    const std::string name = text.substr(0, 60);
    bool errorText = false;
    // The first matching fault wins and the firmware does not run, so its state stays as it was.
    // The error-text case still reports kStatusOk, leaving the failure visible only in the text.
    if (int rc = Contact(name.c_str()))
        Fail(r, rc, "link to the instrument lost");
    else if (int refused = CommandFaults(text, errorText))
        Fail(r, refused, "injected fault");
    else if (errorText)
        Fail(r, kStatusOk, "injected fault");
    else
        firmware_->Execute(text, r);
    // Reply faults come after execution: the command has taken effect and its status stands, only
    // the answer is damaged.
    const Faults& f = bench_.faults;
    if (f.replyFault != ReplyFault::None &&
        (f.replyFaultPrefix.empty() || StartsWith(text, f.replyFaultPrefix))) {
        if (f.replyFault == ReplyFault::Half) {
            r.text.resize(r.text.size() / 2);
        } else if (f.replyFault == ReplyFault::Long) {
            // Copied like binary data: the buffer is filled to its end.
            r.text.append(kLongReplyFill, '#');
            r.binary = true;
        } else {
            r.binary = false;
            r.text = f.replyFault == ReplyFault::Empty ? "" : "#~?garbled?~#";
        }
    }
    // Called just to fill lastErrorText, which gets the reply after any reply fault has altered
    // it.
    if (r.status != 0 || errorText) Refuse(r.status, name.c_str(), r.text.c_str());
    replyText.swap(r.text);
    binary = r.binary;
    return r.status;
}

int SimulatedTester::MiscReqParm(const char* command, char* reply, int replySize, void*, int) {
    if (command == nullptr) return Refuse(kStatusMalformed, "MiscReqParm", "no command");
    std::string text;
    bool binary = false;
    int status = Exchange(command, text, binary);
    if (reply != nullptr && replySize > 0) {
        size_t room = static_cast<size_t>(replySize);
        // Text keeps one byte for the terminator, binary may use them all. For 20 bytes and a
        // 16-byte buffer, text copies 15 and a NUL, binary copies 16 without one.
        size_t n = std::min(text.size(), binary ? room : room - 1);
        std::memcpy(reply, text.data(), n);
        if (n < room) reply[n] = '\0';
    }
    return status;
}

// Lines of a command file: each is one firmware command.
int SimulatedTester::MiscSendCmd(const char* data, int) {
    // The length argument is ignored, so `data` must end in a NUL. The reply is dropped and only
    // the status is returned.
    if (data == nullptr) return Refuse(kStatusMalformed, "MiscSendCmd", "no data");
    std::string text;
    bool binary = false;
    return Exchange(data, text, binary);
}

int SimulatedTester::MiscMwCmd(const char* name, int step, double value) {
    if (name == nullptr) return Refuse(kStatusMalformed, "MiscMwCmd", "no name");
    if (int rc = Contact(name)) return rc;
    bool errorText = false;
    if (int refused = CommandFaults(name, errorText))
        return Refuse(refused, name, "injected fault");
    // A middleware command has no reply: its error text is lastErrorText.
    if (errorText) {
        std::snprintf(lastErrorText, sizeof lastErrorText, "ERROR: injected fault (%s)", name);
        return kStatusOk;
    }
    // The level comes from the applied settings, so the tables follow the last SetTx or SetTxRx,
    // not later edits to the handle. The tables themselves are written into this handle.
    int rc = firmware_->middleware.Execute(name, step, value, firmware_->applied.vsgPort.rfGainDb,
                                           *this);
    if (rc != 0) return Refuse(rc, name, "middleware command refused");
    return 0;
}

// Answers 1 when enabled, 0 when not (also when refused).
int SimulatedTester::ZelbEnable() {
    if (Contact("ZelbEnable") != 0) return 0;
    return zelb_.Enable() ? 1 : 0;
}

// Captures each listed port for the capture time per port, one stretch per
// port behind the adapter's attenuation.
int SimulatedTester::ZelbSetupSwitchCapture(ZELB_TX_TEST* test) {
    if (Contact("ZelbSetupSwitchCapture") != 0) return 0;
    std::vector<int> ports;
    // The order matters: the null test guards the accesses after it, and ReadPortList fills
    // `ports` before its emptiness is tested. The negated comparison also refuses a NaN capture
    // time.
    if (test == nullptr || !zelb_.enabled() || !ZelbAdapter::ReadPortList(test->portList, ports) ||
        ports.empty() || !(test->captureTimeUs > 0.0)) {
        Refuse(0, "ZelbSetupSwitchCapture", "adapter not enabled or bad port list");
        return 0;
    }
    size_t perPort = SampleCount(test->captureTimeUs * 1e-6, bench_.captureSampleRateHz);
    if (perPort == 0 || perPort * ports.size() > CaptureStore::kMaxSamples) {
        Refuse(0, "ZelbSetupSwitchCapture", "capture time gives no or too many samples");
        return 0;
    }
    // The ports are captured one after another, so the time adds up: four ports at 500 us take 2
    // ms.
    OsSleep(static_cast<unsigned long>(std::ceil(test->captureTimeUs * ports.size() / 1000.0)));
    zelb_.SetSwitchPorts(ports);
    capture_.Clear();
    for (int p : ports)
        capture_.Append(firmware_->dut.TransmitPowerDbm(p) - zelb_.ActualDb(p), perPort);
    PublishCapture();
    return 1;
}

int SimulatedTester::ZelbSetAttn(double attenuationDb, double, double actualDb[4]) {
    if (int rc = Contact("ZelbSetAttn")) return rc;
    if (actualDb == nullptr) return Refuse(2, "ZelbSetAttn", "no output");
    if (!zelb_.SetAttenuation(attenuationDb, actualDb))
        return Refuse(3, "ZelbSetAttn", "no adapter or attenuation out of range");
    return 0;
}

bool SimulatedTester::ZelbGetSerialNumber(char* text, int size) {
    if (text == nullptr || size <= 0) return false;
    // Cleared before the contact, so a failed call leaves an empty string, not old text.
    text[0] = '\0';
    if (Contact("ZelbGetSerialNumber") != 0) return false;
    if (bench_.serial.empty()) {
        Refuse(0, "ZelbGetSerialNumber", "no serial number");
        return false;
    }
    std::snprintf(text, static_cast<size_t>(size), "%s", bench_.serial.c_str());
    return true;
}

void SimulatedTester::ZelbPrintDebug(bool enable) {
    zelb_.PrintDebug(enable);
}

}  // namespace sim
