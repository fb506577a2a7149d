#include "recording_tester.h"

#include <cerrno>
#include <cstring>

#include "os_clock.h"

namespace recording {

RecordingTester::RecordingTester(duvedHndl& inner) : inner_(inner) {
    CopyVsa(inner_.vsaSettings, vsaSettings);
    CopyVsg(inner_.vsgSettings, vsgSettings);
    std::memcpy(lastErrorText, inner_.lastErrorText, sizeof lastErrorText);
    captureData = inner_.captureData;
    vsaTableData = inner_.vsaTableData;
    vsaTableRows = inner_.vsaTableRows;
    vsaTableCols = inner_.vsaTableCols;
    vsgTableData = inner_.vsgTableData;
    vsgTableRows = inner_.vsgTableRows;
    vsgTableCols = inner_.vsgTableCols;
}

RecordingTester::~RecordingTester() {
    Close();
}

bool RecordingTester::Open(const std::string& path, std::string& error) {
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

json RecordingTester::Text(const char* text) {
    if (text == nullptr) return nullptr;
    return BytesJson(text);
}

RecordingTester::Before RecordingTester::Begin(const char* buffer, int size) {
    CopyVsa(vsaSettings, inner_.vsaSettings);
    CopyVsg(vsgSettings, inner_.vsgSettings);
    Before b;
    if (vsaSettings != nullptr) b.vsa = VsaJson(*vsaSettings);
    if (vsgSettings != nullptr) b.vsg = VsgJson(*vsgSettings);
    b.error.assign(inner_.lastErrorText, strnlen(inner_.lastErrorText, sizeof lastErrorText));
    if (buffer != nullptr && size > 0) b.buffer.assign(buffer, static_cast<size_t>(size));
    b.startMs = OsMonotonicMs();
    return b;
}

json RecordingTester::End(const Before& before, int rc) {
    const uint64_t ms = OsMonotonicMs() - before.startMs;
    CopyVsa(inner_.vsaSettings, vsaSettings);
    CopyVsg(inner_.vsgSettings, vsgSettings);
    std::memcpy(lastErrorText, inner_.lastErrorText, sizeof lastErrorText);
    lastErrorText[sizeof lastErrorText - 1] = '\0';
    captureData = inner_.captureData;
    vsaTableData = inner_.vsaTableData;
    vsaTableRows = inner_.vsaTableRows;
    vsaTableCols = inner_.vsaTableCols;
    vsgTableData = inner_.vsgTableData;
    vsgTableRows = inner_.vsgTableRows;
    vsgTableCols = inner_.vsgTableCols;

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
    if (file_ == nullptr) return;
    ++count_;
    std::string line;
    try {
        char head[80];
        std::snprintf(head, sizeof head, "{\"n\":%d,\"op\":\"%s\",\"args\":", count_, op);
        line = head + args.dump() + ",\"result\":" + result.dump() + "}\n";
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

int RecordingTester::GetVersion(char* text, int size) {
    Before b = Begin(text, size);
    const int rc = inner_.GetVersion(text, size);
    json r = End(b, rc);
    if (text != nullptr && size > 0)
        AddReply(r, WrittenBytes(b.buffer, text, static_cast<size_t>(size)));
    Write("GetVersion", {{"size", size}}, std::move(r));
    return rc;
}

int RecordingTester::SetRx() {
    json args = json::object();
    if (vsaSettings != nullptr) args["vsa"] = VsaJson(*vsaSettings);
    Before b = Begin();
    const int rc = inner_.SetRx();
    Write("SetRx", std::move(args), End(b, rc));
    return rc;
}

int RecordingTester::SetTx() {
    json args = json::object();
    if (vsgSettings != nullptr) args["vsg"] = VsgJson(*vsgSettings);
    Before b = Begin();
    const int rc = inner_.SetTx();
    Write("SetTx", std::move(args), End(b, rc));
    return rc;
}

int RecordingTester::SetTxRx() {
    json args = json::object();
    if (vsaSettings != nullptr) args["vsa"] = VsaJson(*vsaSettings);
    if (vsgSettings != nullptr) args["vsg"] = VsgJson(*vsgSettings);
    Before b = Begin();
    const int rc = inner_.SetTxRx();
    Write("SetTxRx", std::move(args), End(b, rc));
    return rc;
}

int RecordingTester::SetWave(const char* waveFileName, bool autoPlay) {
    Before b = Begin();
    const int rc = inner_.SetWave(waveFileName, autoPlay);
    Write("SetWave", {{"file", Text(waveFileName)}, {"autoPlay", autoPlay}}, End(b, rc));
    return rc;
}

int RecordingTester::Capture() {
    Before b = Begin();
    const int rc = inner_.Capture();
    json r = End(b, rc);
    AddCapture(r);
    Write("Capture", json::object(), std::move(r));
    return rc;
}

int RecordingTester::Capture(HXV_CAPTURE_TYPE_ENUM type) {
    Before b = Begin();
    const int rc = inner_.Capture(type);
    json r = End(b, rc);
    AddCapture(r);
    Write("Capture", {{"type", static_cast<int>(type)}}, std::move(r));
    return rc;
}

int RecordingTester::ContCapture(HXV_DC_CONT_ENUM mode, int wait) {
    Before b = Begin();
    const int rc = inner_.ContCapture(mode, wait);
    json r = End(b, rc);
    AddCapture(r);
    Write("ContCapture", {{"mode", static_cast<int>(mode)}, {"wait", wait}}, std::move(r));
    return rc;
}

bool RecordingTester::TxDone(int* status) {
    Before b = Begin();
    const bool done = inner_.TxDone(status);
    json r = End(b, done ? 1 : 0);
    if (status != nullptr) r["status"] = *status;
    Write("TxDone", json::object(), std::move(r));
    return done;
}

int RecordingTester::MiscReqParm(const char* command, char* reply, int replySize, void* reserved,
                                 int mode) {
    Before b = Begin(reply, replySize);
    const int rc = inner_.MiscReqParm(command, reply, replySize, reserved, mode);
    json r = End(b, rc);
    if (reply != nullptr && replySize > 0)
        AddReply(r, WrittenBytes(b.buffer, reply, static_cast<size_t>(replySize)));
    Write("MiscReqParm", {{"cmd", Text(command)}, {"size", replySize}, {"mode", mode}},
          std::move(r));
    return rc;
}

int RecordingTester::MiscSendCmd(const char* data, int length) {
    Before b = Begin();
    const int rc = inner_.MiscSendCmd(data, length);
    Write("MiscSendCmd", {{"data", Text(data)}, {"length", length}}, End(b, rc));
    return rc;
}

int RecordingTester::MiscMwCmd(const char* name, int step, double value) {
    Before b = Begin();
    const int rc = inner_.MiscMwCmd(name, step, value);
    Write("MiscMwCmd", {{"name", Text(name)}, {"step", step}, {"value", value}}, End(b, rc));
    return rc;
}

int RecordingTester::ZelbEnable() {
    Before b = Begin();
    const int rc = inner_.ZelbEnable();
    Write("ZelbEnable", json::object(), End(b, rc));
    return rc;
}

int RecordingTester::ZelbSetupSwitchCapture(ZELB_TX_TEST* test) {
    json args = {{"test", ZelbTestJson(test)}};
    Before b = Begin();
    const int rc = inner_.ZelbSetupSwitchCapture(test);
    json r = End(b, rc);
    AddCapture(r);
    Write("ZelbSetupSwitchCapture", std::move(args), std::move(r));
    return rc;
}

int RecordingTester::ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]) {
    Before b = Begin();
    const int rc = inner_.ZelbSetAttn(attenuationDb, freqHz, actualDb);
    json r = End(b, rc);
    if (actualDb != nullptr) r["actual"] = {actualDb[0], actualDb[1], actualDb[2], actualDb[3]};
    Write("ZelbSetAttn",
          {{"attenuationDb", attenuationDb}, {"freqHz", freqHz}, {"out", actualDb != nullptr}},
          std::move(r));
    return rc;
}

bool RecordingTester::ZelbGetSerialNumber(char* text, int size) {
    Before b = Begin(text, size);
    const bool ok = inner_.ZelbGetSerialNumber(text, size);
    json r = End(b, ok ? 1 : 0);
    if (text != nullptr && size > 0)
        AddReply(r, WrittenBytes(b.buffer, text, static_cast<size_t>(size)));
    Write("ZelbGetSerialNumber", {{"size", size}}, std::move(r));
    return ok;
}

void RecordingTester::ZelbPrintDebug(bool enable) {
    Before b = Begin();
    inner_.ZelbPrintDebug(enable);
    Write("ZelbPrintDebug", {{"enable", enable}}, End(b, 0));
}

}  // namespace recording
