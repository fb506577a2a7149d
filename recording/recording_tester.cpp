#include "recording_tester.h"

#include <cerrno>
#include <cstring>

#include "os_clock.h"

namespace recording {

namespace {
constexpr bool kCaptures = true;
}  // namespace

// Each operation goes to the wrapped handle; once it is unplugged, to the
// base handle's own answer (no instrument), which is recorded as well.

RecordingTester::RecordingTester(duvedHndl& inner) : inner_(&inner) {
    Pull();
}

void RecordingTester::Unplug() {
    inner_ = nullptr;
    // What pointed into the wrapped handle goes with it.
    captureData = nullptr;
    vsaTableData = nullptr;
    vsaTableRows = vsaTableCols = 0;
    vsgTableData = nullptr;
    vsgTableRows = vsgTableCols = 0;
}

void RecordingTester::Pull() {
    if (inner_ == nullptr) return;
    CopyVsa(inner_->vsaSettings, vsaSettings);
    CopyVsg(inner_->vsgSettings, vsgSettings);
    if (vsaSettings != nullptr) seenVsa_ = VsaJson(*vsaSettings);
    if (vsgSettings != nullptr) seenVsg_ = VsgJson(*vsgSettings);
    std::memcpy(lastErrorText, inner_->lastErrorText, sizeof lastErrorText);
    lastErrorText[sizeof lastErrorText - 1] = '\0';
    captureData = inner_->captureData;
    vsaTableData = inner_->vsaTableData;
    vsaTableRows = inner_->vsaTableRows;
    vsaTableCols = inner_->vsaTableCols;
    vsgTableData = inner_->vsgTableData;
    vsgTableRows = inner_->vsgTableRows;
    vsgTableCols = inner_->vsgTableCols;
}

RecordingTester::~RecordingTester() {
    Close();
}

bool RecordingTester::Open(const std::string& path, std::string& error,
                           const std::vector<std::string>& command) {
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error = path + ": cannot be created: " + std::strerror(errno);
        return false;
    }
    // The settings the handle holds now: the replay starts from them.
    char head[80];
    std::snprintf(head, sizeof head, "{\"format\":\"%s\",\"schema\":%d", kFormatName,
                  kSchemaVersion);
    std::string header = head;
    if (!command.empty()) header += ",\"command\":" + json(command).dump();
    if (vsaSettings != nullptr) header += ",\"vsa\":" + VsaJson(*vsaSettings).dump();
    if (vsgSettings != nullptr) header += ",\"vsg\":" + VsgJson(*vsgSettings).dump();
    header += "}\n";
    if (std::fputs(header.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        Close();
        return false;
    }
    writeError_.clear();
    count_ = 0;
    return true;
}

void RecordingTester::Close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

void RecordingTester::Settle() {
    if (inner_ == nullptr) return;
    if (vsaSettings != nullptr && inner_->vsaSettings != nullptr) {
        const json ours = VsaJson(*vsaSettings);
        const json merged = MergeSettings(seenVsa_, ours, VsaJson(*inner_->vsaSettings));
        if (merged != ours) {
            ReadVsa(merged, *vsaSettings);
            outside_["vsa"] = merged;
        }
        seenVsa_ = merged;
    }
    if (vsgSettings != nullptr && inner_->vsgSettings != nullptr) {
        const json ours = VsgJson(*vsgSettings);
        const json merged = MergeSettings(seenVsg_, ours, VsgJson(*inner_->vsgSettings));
        if (merged != ours) {
            ReadVsg(merged, *vsgSettings);
            outside_["vsg"] = merged;
        }
        seenVsg_ = merged;
    }
    CopyVsa(vsaSettings, inner_->vsaSettings);
    CopyVsg(vsgSettings, inner_->vsgSettings);
    // The caller may clear the error text before an operation, to tell the
    // operation's own text from an earlier one's: the inner handle must see
    // the same text.
    std::memcpy(inner_->lastErrorText, lastErrorText, sizeof lastErrorText);
    inner_->lastErrorText[sizeof inner_->lastErrorText - 1] = '\0';
}

RecordingTester::Before RecordingTester::Begin(const char* buffer, int size) {
    Settle();
    Before b;
    if (vsaSettings != nullptr) b.vsa = VsaJson(*vsaSettings);
    if (vsgSettings != nullptr) b.vsg = VsgJson(*vsgSettings);
    const char* error = inner_ != nullptr ? inner_->lastErrorText : lastErrorText;
    b.error.assign(error, strnlen(error, sizeof lastErrorText));
    if (buffer != nullptr && size > 0) b.buffer.assign(buffer, static_cast<size_t>(size));
    b.startMs = OsMonotonicMs();
    return b;
}

// The time is taken before Pull for the same reason as in Begin. Error text and settings are
// recorded only where they differ from the snapshot; a missing err tells the replay to leave the
// text as it stands.
json RecordingTester::End(const Before& before, int rc) {
    const uint64_t ms = OsMonotonicMs() - before.startMs;
    Pull();

    json result = {{"rc", rc}, {"ms", ms}};
    if (before.error != lastErrorText) result["err"] = BytesJson(lastErrorText);
    if (vsaSettings != nullptr && VsaJson(*vsaSettings) != before.vsa)
        result["vsa"] = VsaJson(*vsaSettings);
    if (vsgSettings != nullptr && VsgJson(*vsgSettings) != before.vsg)
        result["vsg"] = VsgJson(*vsgSettings);
    AddTable(result, "vsaTable", vsaTableData, vsaTableRows, vsaTableCols, vsaTable_);
    AddTable(result, "vsgTable", vsgTableData, vsgTableRows, vsgTableCols, vsgTable_);
    return result;
}

// A table is recorded when it differs from the one recorded last, so the
// replay holds the same table from the same operation on.
void RecordingTester::AddTable(json& result, const char* key, const double* data, int rows,
                               int cols, TableCopy& last) {
    // The values are compared, not the pointers, because the handle may refill the same array. A
    // table that holds a NaN differs from its own copy and is therefore written with each
    // operation.
    TableCopy now;
    now.hasData = data != nullptr;
    now.rows = rows;
    now.cols = cols;
    if (data != nullptr && rows > 0 && cols > 0)
        now.data.assign(data, data + static_cast<size_t>(rows) * static_cast<size_t>(cols));
    if (now == last) return;
    json table = {{"rows", rows}, {"cols", cols}};
    table["data"] = now.hasData ? DoublesJson(now.data.data(), now.data.size()) : json(nullptr);
    result[key] = std::move(table);
    last = std::move(now);
}

void RecordingTester::AddCapture(json& result) {
    if (captureData == nullptr) {
        result["capture"] = nullptr;
        return;
    }
    std::vector<double> real[4], imag[4];
    json length = json::array(), re = json::array(), im = json::array();
    for (int j = 0; j < 4; ++j) {
        // A missing pointer or a negative length counts as no samples: length -5 is recorded as 0,
        // with empty arrays that agree with it in the reader's size check.
        const int n = captureData->real[j] != nullptr && captureData->imag[j] != nullptr
                          ? std::max(captureData->length[j], 0)
                          : 0;
        real[j].assign(captureData->real[j], captureData->real[j] + n);
        imag[j].assign(captureData->imag[j], captureData->imag[j] + n);
        length.push_back(n);
        re.push_back(DoublesJson(real[j].data(), real[j].size()));
        im.push_back(DoublesJson(imag[j].data(), imag[j].size()));
    }
    result["capture"] = {
        {"length", length}, {"real", re}, {"imag", im}, {"digest", SampleDigest(real, imag)}};
}

void RecordingTester::Write(const char* op, json args, json result) {
    // Emptied even when no file is open, so a change picked up by an unrecorded operation does not
    // turn up with a later one.
    json outside;
    outside.swap(outside_);
    if (file_ == nullptr) return;
    // Counted before the line is built, so a line that cannot be built leaves a gap in the
    // numbers, at which the reader stops.
    ++count_;
    std::string line;
    try {
        char head[80];
        std::snprintf(head, sizeof head, "{\"n\":%d,\"op\":\"%s\",", count_, op);
        line = head;
        if (!outside.is_null()) line += "\"outside\":" + outside.dump() + ",";
        line += "\"args\":" + args.dump() + ",\"result\":" + result.dump() + "}\n";
    } catch (const std::exception& e) {
        // Every text was made printable by BytesJson; this is not expected.
        writeError_ = std::string("an operation could not be written: ") + e.what();
        return;
    }
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
        if (writeError_.empty())
            writeError_ = std::string("writing failed: ") + std::strerror(errno);
    }
}

int RecordingTester::Run(const char* op, json args, const std::function<int()>& call) {
    return Run(op, std::move(args), call, Outputs{nullptr, 0, false});
}

// The caller has built args before Begin runs, so they show the request as it was made. Reply and
// capture have to wait until after End, when the call has filled the buffer and Pull has fetched
// captureData.
int RecordingTester::Run(const char* op, json args, const std::function<int()>& call,
                         const Outputs& outputs) {
    Before b = Begin(outputs.buffer, outputs.size);
    const int rc = call();
    json r = End(b, rc);
    if (outputs.buffer != nullptr && outputs.size > 0)
        AddReply(r, WrittenBytes(b.buffer, outputs.buffer, static_cast<size_t>(outputs.size)));
    if (outputs.capture) AddCapture(r);
    Write(op, std::move(args), std::move(r));
    return rc;
}

int RecordingTester::GetVersion(char* text, int size) {
    return Run("GetVersion", {{"size", size}},
               [&] {
                   return (inner_ != nullptr ? inner_->GetVersion(text, size)
                                             : duvedHndl::GetVersion(text, size));
               },
               {text, size, false});
}

int RecordingTester::SetRx() {
    Settle();  // the settings applied, wherever they were written
    return Run("SetRx", AppliedSettings(*this, true, false),
               [&] { return (inner_ != nullptr ? inner_->SetRx() : duvedHndl::SetRx()); });
}

int RecordingTester::SetTx() {
    Settle();  // the settings applied, wherever they were written
    return Run("SetTx", AppliedSettings(*this, false, true),
               [&] { return (inner_ != nullptr ? inner_->SetTx() : duvedHndl::SetTx()); });
}

int RecordingTester::SetTxRx() {
    Settle();  // the settings applied, wherever they were written
    return Run("SetTxRx", AppliedSettings(*this, true, true),
               [&] { return (inner_ != nullptr ? inner_->SetTxRx() : duvedHndl::SetTxRx()); });
}

int RecordingTester::SetWave(const char* waveFileName, bool autoPlay) {
    return Run("SetWave", {{"file", TextJson(waveFileName)}, {"autoPlay", autoPlay}}, [&] {
        return (inner_ != nullptr ? inner_->SetWave(waveFileName, autoPlay)
                                  : duvedHndl::SetWave(waveFileName, autoPlay));
    });
}

int RecordingTester::Capture() {
    return Run("Capture", json::object(),
               [&] { return (inner_ != nullptr ? inner_->Capture() : duvedHndl::Capture()); },
               {nullptr, 0, kCaptures});
}

int RecordingTester::Capture(HXV_CAPTURE_TYPE_ENUM type) {
    return Run(
        "Capture", {{"type", static_cast<int>(type)}},
        [&] { return (inner_ != nullptr ? inner_->Capture(type) : duvedHndl::Capture(type)); },
        {nullptr, 0, kCaptures});
}

int RecordingTester::ContCapture(HXV_DC_CONT_ENUM mode, int wait) {
    return Run("ContCapture", {{"mode", static_cast<int>(mode)}, {"wait", wait}},
               [&] {
                   return (inner_ != nullptr ? inner_->ContCapture(mode, wait)
                                             : duvedHndl::ContCapture(mode, wait));
               },
               {nullptr, 0, kCaptures});
}

bool RecordingTester::TxDone(int* status) {
    Before b = Begin();
    const bool done = (inner_ != nullptr ? inner_->TxDone(status) : duvedHndl::TxDone(status));
    json r = End(b, done ? 1 : 0);
    if (status != nullptr) r["status"] = *status;
    Write("TxDone", json::object(), std::move(r));
    return done;
}

int RecordingTester::MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                                 int mode) {
    return Run("MiscReqParm", {{"cmd", TextJson(command)}, {"size", replySize}, {"mode", mode}},
               [&] {
                   return (inner_ != nullptr
                               ? inner_->MiscReqParm(command, reply, replySize, reserved, mode)
                               : duvedHndl::MiscReqParm(command, reply, replySize, reserved, mode));
               },
               {reply, replySize, false});
}

int RecordingTester::MiscSendCmd(const char* data, int length) {
    return Run("MiscSendCmd", {{"data", TextJson(data)}, {"length", length}}, [&] {
        return (inner_ != nullptr ? inner_->MiscSendCmd(data, length)
                                  : duvedHndl::MiscSendCmd(data, length));
    });
}

int RecordingTester::MiscMwCmd(const char* name, int step, double value) {
    return Run("MiscMwCmd", {{"name", TextJson(name)}, {"step", step}, {"value", value}}, [&] {
        return (inner_ != nullptr ? inner_->MiscMwCmd(name, step, value)
                                  : duvedHndl::MiscMwCmd(name, step, value));
    });
}

int RecordingTester::ZelbEnable() {
    return Run("ZelbEnable", json::object(), [&] {
        return (inner_ != nullptr ? inner_->ZelbEnable() : duvedHndl::ZelbEnable());
    });
}

int RecordingTester::ZelbSetupSwitchCapture(ZELB_TX_TEST* test) {
    return Run("ZelbSetupSwitchCapture", {{"test", ZelbTestJson(test)}},
               [&] {
                   return (inner_ != nullptr ? inner_->ZelbSetupSwitchCapture(test)
                                             : duvedHndl::ZelbSetupSwitchCapture(test));
               },
               {nullptr, 0, kCaptures});
}

int RecordingTester::ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]) {
    Before b = Begin();
    const int rc = (inner_ != nullptr ? inner_->ZelbSetAttn(attenuationDb, freqHz, actualDb)
                                      : duvedHndl::ZelbSetAttn(attenuationDb, freqHz, actualDb));
    json r = End(b, rc);
    if (actualDb != nullptr) r["actual"] = {actualDb[0], actualDb[1], actualDb[2], actualDb[3]};
    Write("ZelbSetAttn", ZelbAttnArgs(attenuationDb, freqHz, actualDb), std::move(r));
    return rc;
}

bool RecordingTester::ZelbGetSerialNumber(char* text, int size) {
    return Run("ZelbGetSerialNumber", {{"size", size}},
               [&] {
                   return (inner_ != nullptr ? inner_->ZelbGetSerialNumber(text, size)
                                             : duvedHndl::ZelbGetSerialNumber(text, size))
                              ? 1
                              : 0;
               },
               {text, size, false}) != 0;
}

void RecordingTester::ZelbPrintDebug(bool enable) {
    // It reports nothing: recorded as 0.
    Run("ZelbPrintDebug", {{"enable", enable}}, [&] {
        (inner_ != nullptr ? inner_->ZelbPrintDebug(enable) : duvedHndl::ZelbPrintDebug(enable));
        return 0;
    });
}

}  // namespace recording
