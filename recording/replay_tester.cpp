/*
 * Stands in for an instrument by answering from a recording. Each method describes its request as
 * JSON and passes it to Answer, which compares it with the next recorded operation, spends the
 * recorded duration, applies the recorded state to this handle and moves on. The method then fills
 * the caller's outputs from the entry it gets back. A request that does not match gets null
 * instead, and Diverge writes the report.
 */
#include "replay_tester.h"

#include <cstdio>
#include <cstring>

#include "os_clock.h"
#include "recording_reader.h"

namespace recording {

namespace {

constexpr uint64_t kVirtualStartMs = 1000000;

// A request as one line of the report: the operation and its arguments.
std::string Describe(const std::string& op, const json& args) {
    // Invalid UTF-8 in the arguments is replaced instead of raising an exception, so the report
    // can still be built.
    std::string text = op + " " + args.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 400) text = text.substr(0, 400) + "...";
    return text;
}

}  // namespace

// Only operations is moved out, so start can still be read in the body. A virtual clock that is
// already active is kept, so a second replay does not start it again.
ReplayTester::ReplayTester(Recording recording) : operations_(std::move(recording.operations)) {
    if (!OsVirtualClockActive()) OsUseVirtualClock(kVirtualStartMs);
    ApplySettings(recording.start);
}

std::unique_ptr<ReplayTester> ReplayTester::FromFile(const std::string& path, std::string& error) {
    Recording recording;
    if (!ReadRecordingFile(path, recording, error)) return nullptr;
    return std::make_unique<ReplayTester>(std::move(recording));
}

void ReplayTester::Diverge(const char* op, const json& args) {
    char head[200];
    if (next_ < operations_.size()) {
        const RecordedOperation& rec = operations_[next_];
        std::snprintf(head, sizeof head,
                      "replay diverged at operation %zu (line %d of the recording)\n", next_ + 1,
                      rec.line);
        report_ = head;
        report_ += "  expected: " + Describe(rec.op, rec.args) + "\n";
    } else {
        std::snprintf(head, sizeof head,
                      "replay diverged at operation %zu: the recording ended after %zu\n",
                      next_ + 1, operations_.size());
        report_ = head;
        report_ += "  expected: end of the recording\n";
    }
    report_ += "  asked:    " + Describe(op, args) + "\n";
}

void ReplayTester::TakeOutside() {
    // outsideTaken_ keeps one entry's settings from being applied twice. With next_ at 4 the first
    // call sets it to 5 and a second returns; once the entry is answered next_ is 5 too, and the
    // settings of the following entry are due.
    if (diverged() || next_ >= operations_.size() || outsideTaken_ > next_) return;
    outsideTaken_ = next_ + 1;
    ApplySettings(operations_[next_].outside);
}

// Name and arguments must both be equal, the arguments as whole JSON values. The recorded time
// passes before the entry is applied, so the new state appears only after it. The pointer returned
// leads into operations_ and holds while that vector is unchanged.
const RecordedOperation* ReplayTester::Answer(const char* op, const json& args) {
    TakeOutside();
    if (!diverged()) {
        if (next_ < operations_.size() && operations_[next_].op == op &&
            operations_[next_].args == args) {
            const RecordedOperation& rec = operations_[next_++];
            if (rec.ms > 0) OsSleep(static_cast<unsigned long>(rec.ms));
            Apply(rec);
            return &rec;
        }
        Diverge(op, args);
    }
    std::snprintf(lastErrorText, sizeof lastErrorText, "%s: replay diverged from the recording",
                  op);
    return nullptr;
}

void ReplayTester::Apply(const RecordedOperation& rec) {
    if (rec.hasError) std::snprintf(lastErrorText, sizeof lastErrorText, "%s", rec.error.c_str());
    ApplySettings(rec.settings);
    ApplyTable(rec.vsaTable, vsaTable_, vsaTableData, vsaTableRows, vsaTableCols);
    ApplyTable(rec.vsgTable, vsgTable_, vsgTableData, vsgTableRows, vsgTableCols);
    ApplyCapture(rec.capture);
}

void ReplayTester::ApplySettings(const RecordedSettings& rec) {
    if (rec.hasVsa && vsaSettings != nullptr) {
        // The assignment also overwrites the port pointer with the null of the recorded copy, so
        // the handle's own pointer is saved and put back. Port values are copied through it only
        // when the recording has them.
        DuvedVsaPort* port = vsaSettings->vsaPort;
        *vsaSettings = rec.vsa;
        vsaSettings->vsaPort = port;
        if (rec.hasVsaPort && port != nullptr) *port = rec.vsaPort;
    }
    if (rec.hasVsg && vsgSettings != nullptr) {
        DuvedVsgPort* port = vsgSettings->vsgPort;
        *vsgSettings = rec.vsg;
        vsgSettings->vsgPort = port;
        if (rec.hasVsgPort && port != nullptr) *port = rec.vsgPort;
    }
}

// A table absent from the line changes nothing, in keeping with AddTable, which leaves out an
// unchanged one. Copying into store may move its values, so data is set again each time.
void ReplayTester::ApplyTable(const RecordedTable& rec, std::vector<double>& store, double*& data,
                              int& rows, int& cols) {
    if (!rec.present) return;
    store = rec.data;
    if (store.empty()) store.push_back(0.0);  // a table with no cells still has an address
    data = rec.hasData ? store.data() : nullptr;
    rows = rec.rows;
    cols = rec.cols;
}

void ReplayTester::ApplyCapture(const RecordedCapture& rec) {
    if (!rec.present) return;
    if (!rec.hasData) {
        captureData = nullptr;
        return;
    }
    for (int j = 0; j < 4; ++j) {
        samples_[j][0] = rec.real[j];
        samples_[j][1] = rec.imag[j];
        capture_.length[j] = rec.length[j];
        // The reader has made sure that the arrays hold length values. Length 0 gives null
        // explicitly, as data() of an empty vector need not be null.
        capture_.real[j] = rec.length[j] > 0 ? samples_[j][0].data() : nullptr;
        capture_.imag[j] = rec.length[j] > 0 ? samples_[j][1].data() : nullptr;
    }
    captureData = &capture_;
}

int ReplayTester::Status(const RecordedOperation* rec) {
    return rec != nullptr ? rec->rc : kReplayDiverged;
}

// Copies at most size bytes: a reply of 12 into a buffer of 8 gives the first 8. No terminator is
// added, and the rest of the buffer keeps its content.
void ReplayTester::WriteReply(const RecordedOperation* rec, char* buffer, int size) {
    if (rec == nullptr || !rec->hasReply || buffer == nullptr || size <= 0) return;
    std::memcpy(buffer, rec->reply.data(), std::min(rec->reply.size(), static_cast<size_t>(size)));
}

int ReplayTester::GetVersion(char* text, int size) {
    const RecordedOperation* rec = Answer("GetVersion", {{"size", size}});
    WriteReply(rec, text, size);
    return Status(rec);
}

int ReplayTester::SetRx() {
    // Must precede AppliedSettings, which reads this handle. Answer takes the outside settings as
    // well, but by then the arguments are already built.
    TakeOutside();  // the settings the recorded operation applied
    return Status(Answer("SetRx", AppliedSettings(*this, true, false)));
}

int ReplayTester::SetTx() {
    TakeOutside();  // the settings the recorded operation applied
    return Status(Answer("SetTx", AppliedSettings(*this, false, true)));
}

int ReplayTester::SetTxRx() {
    TakeOutside();  // the settings the recorded operation applied
    return Status(Answer("SetTxRx", AppliedSettings(*this, true, true)));
}

int ReplayTester::SetWave(const char* waveFileName, bool autoPlay) {
    const RecordedOperation* rec =
        Answer("SetWave", {{"file", TextJson(waveFileName)}, {"autoPlay", autoPlay}});
    return Status(rec);
}

int ReplayTester::Capture() {
    const RecordedOperation* rec = Answer("Capture", json::object());
    return Status(rec);
}

int ReplayTester::Capture(HXV_CAPTURE_TYPE_ENUM type) {
    const RecordedOperation* rec = Answer("Capture", {{"type", static_cast<int>(type)}});
    return Status(rec);
}

int ReplayTester::ContCapture(HXV_DC_CONT_ENUM mode, int wait) {
    const RecordedOperation* rec =
        Answer("ContCapture", {{"mode", static_cast<int>(mode)}, {"wait", wait}});
    return Status(rec);
}

// After a divergence the status is kReplayDiverged and the result false; a matching entry without
// a status leaves the caller's value alone.
bool ReplayTester::TxDone(int* status) {
    const RecordedOperation* rec = Answer("TxDone", json::object());
    if (status != nullptr && rec == nullptr) *status = kReplayDiverged;
    if (status != nullptr && rec != nullptr && rec->hasStatus) *status = rec->status;
    return rec != nullptr && rec->rc != 0;
}

int ReplayTester::MiscReqParm(const char* command, char* reply, int replySize, void*, int mode) {
    const RecordedOperation* rec =
        Answer("MiscReqParm", {{"cmd", TextJson(command)}, {"size", replySize}, {"mode", mode}});
    WriteReply(rec, reply, replySize);
    return Status(rec);
}

int ReplayTester::MiscSendCmd(const char* data, int length) {
    const RecordedOperation* rec =
        Answer("MiscSendCmd", {{"data", TextJson(data)}, {"length", length}});
    return Status(rec);
}

int ReplayTester::MiscMwCmd(const char* name, int step, double value) {
    const RecordedOperation* rec =
        Answer("MiscMwCmd", {{"name", TextJson(name)}, {"step", step}, {"value", value}});
    return Status(rec);
}

// Gives 0 after a divergence, not kReplayDiverged, as ZelbSetupSwitchCapture does; lastErrorText
// tells of it.
int ReplayTester::ZelbEnable() {
    const RecordedOperation* rec = Answer("ZelbEnable", json::object());
    return rec != nullptr ? rec->rc : 0;
}

int ReplayTester::ZelbSetupSwitchCapture(ZELB_TX_TEST* test) {
    const RecordedOperation* rec = Answer("ZelbSetupSwitchCapture", {{"test", ZelbTestJson(test)}});
    return rec != nullptr ? rec->rc : 0;
}

int ReplayTester::ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]) {
    const RecordedOperation* rec =
        Answer("ZelbSetAttn", ZelbAttnArgs(attenuationDb, freqHz, actualDb));
    if (rec != nullptr && rec->hasActual && actualDb != nullptr)
        for (int j = 0; j < 4; ++j) actualDb[j] = rec->actual[static_cast<size_t>(j)];
    return Status(rec);
}

bool ReplayTester::ZelbGetSerialNumber(char* text, int size) {
    const RecordedOperation* rec = Answer("ZelbGetSerialNumber", {{"size", size}});
    WriteReply(rec, text, size);
    return rec != nullptr && rec->rc != 0;
}

// The answer is dropped, but a matching call still uses up its entry, so the operations after it
// stay in step.
void ReplayTester::ZelbPrintDebug(bool enable) {
    Answer("ZelbPrintDebug", {{"enable", enable}});
}

}  // namespace recording
