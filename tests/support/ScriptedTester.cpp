/*
 * Plays a tester for tests: setup methods store rules, handlers, statuses and sample data, and the
 * overridden device operations answer from that store. Apart from GetVersion, an operation first
 * appends its line to the transcript and only then works out its result, so refused calls are
 * recorded too. Text commands go through MiscReqParm, which gets a reply from Lookup and shapes it
 * to the caller's buffer, while middleware commands use maps of their own and most other
 * operations ask ResultOf. Successful captures share FillCapture, which publishes the scripted
 * samples through captureData.
 */
#include "ScriptedTester.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "locale_free_format.h"
#include "os_clock.h"

ScriptedTester::ScriptedTester() = default;
ScriptedTester::~ScriptedTester() = default;

// Rules are appended, never replaced. Lookup takes the first repeating match, so On("A", "1")
// followed by On("A", "2") keeps answering "1".
ScriptedTester& ScriptedTester::On(const std::string& command, const std::string& reply,
                                   int status) {
    rules_.push_back(Rule{command, ScriptedReply{reply, status, false}, false, false, false});
    return *this;
}

ScriptedTester& ScriptedTester::Once(const std::string& command, const std::string& reply,
                                     int status) {
    rules_.push_back(Rule{command, ScriptedReply{reply, status, false}, true, false, false});
    return *this;
}

ScriptedTester& ScriptedTester::OnPrefix(const std::string& prefix, const std::string& reply,
                                         int status) {
    rules_.push_back(Rule{prefix, ScriptedReply{reply, status, false}, false, true, false});
    return *this;
}

ScriptedTester& ScriptedTester::OncePrefix(const std::string& prefix, const std::string& reply,
                                           int status) {
    rules_.push_back(Rule{prefix, ScriptedReply{reply, status, false}, true, true, false});
    return *this;
}

ScriptedTester& ScriptedTester::OnReply(const std::string& command, const ScriptedReply& reply) {
    rules_.push_back(Rule{command, reply, false, false, false});
    return *this;
}

ScriptedTester& ScriptedTester::Handler(
    std::function<bool(const std::string&, ScriptedReply&)> handler) {
    handlers_.push_back(std::move(handler));
    return *this;
}

ScriptedTester& ScriptedTester::Default(const std::string& reply, int status) {
    default_ = ScriptedReply{reply, status, false};
    return *this;
}

ScriptedTester& ScriptedTester::OnMiddleware(const std::string& name, int status,
                                             const std::string& errorText) {
    middleware_[name] = status;
    // Scripting a name again without a text must also drop the text of the earlier call, or the
    // command would go on writing it to lastErrorText.
    if (errorText.empty())
        middlewareText_.erase(name);
    else
        middlewareText_[name] = errorText;
    return *this;
}

// The name has to equal the key the operation passes to ResultOf; both Capture overloads share
// "Capture". The value stays in force until it is set again. For ZelbEnable and
// ZelbSetupSwitchCapture the unscripted result is 1, so 0 is the value that scripts a failure
// there.
ScriptedTester& ScriptedTester::Result(const std::string& operation, int status) {
    results_[operation] = status;
    return *this;
}

ScriptedTester& ScriptedTester::Version(const std::string& text) {
    version_ = text;
    return *this;
}

ScriptedTester& ScriptedTester::Serial(const std::string& text, bool ok) {
    serial_ = text;
    serialOk_ = ok;
    return *this;
}

ScriptedTester& ScriptedTester::TxDoneAfter(int polls) {
    txDonePolls_ = polls;
    // Undoes an earlier TxDoneNever, which TxDone would otherwise test before the count.
    txDoneNever_ = false;
    return *this;
}

ScriptedTester& ScriptedTester::TxDoneNever() {
    txDoneNever_ = true;
    return *this;
}

ScriptedTester& ScriptedTester::LatencyMs(unsigned ms) {
    latencyMs_ = ms;
    return *this;
}

ScriptedTester& ScriptedTester::ZelbAttenuation(double a0, double a1, double a2, double a3) {
    zelbAttn_[0] = a0;
    zelbAttn_[1] = a1;
    zelbAttn_[2] = a2;
    zelbAttn_[3] = a3;
    return *this;
}

void ScriptedTester::SetCaptureSamples(int vsa, const std::vector<double>& real,
                                       const std::vector<double>& imag) {
    // There are four sample slots, 0 to 3; any other index is ignored without notice.
    if (vsa < 0 || vsa > 3) return;
    captureReal_[vsa] = real;
    captureImag_[vsa] = imag;
}

void ScriptedTester::SetVsaTable(int rows, int cols, const std::vector<double>& data) {
    // The table is copied first because the public pointer refers to this private copy, not to the
    // caller's vector. Setting the table again may move the storage, so a pointer read earlier
    // must not be kept. With empty data the pointer is null, though rows and columns still hold
    // what was passed.
    vsaTable_ = data;
    vsaTableRows = rows;
    vsaTableCols = cols;
    vsaTableData = vsaTable_.empty() ? nullptr : vsaTable_.data();
}

void ScriptedTester::SetVsgTable(int rows, int cols, const std::vector<double>& data) {
    vsgTable_ = data;
    vsgTableRows = rows;
    vsgTableCols = cols;
    vsgTableData = vsgTable_.empty() ? nullptr : vsgTable_.data();
}

std::vector<std::string> ScriptedTester::Commands() const {
    std::vector<std::string> out;
    for (const std::string& line : transcript) {
        bool isOperation = false;
        static const char* const kOperations[] = {"MW ",      "SEND ",     "SetRx",       "SetTx",
                                                  "SetWave ", "Capture",   "ContCapture", "TxDone",
                                                  "Zelb",     "GetVersion"};
        // A line counts as an operation when it starts with one of these texts, so "SetTx" covers
        // SetTxRx and "Capture" covers "Capture(n)". A text command with such a start is left out
        // as well.
        for (const char* op : kOperations)
            if (line.rfind(op, 0) == 0) isOperation = true;
        if (!isOperation) out.push_back(line);
    }
    return out;
}

std::vector<std::string> ScriptedTester::Lines(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : transcript)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

int ScriptedTester::Count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : transcript)
        if (l == line) ++n;
    return n;
}

// Exact rules beat prefix rules whatever the order they were added in, and handlers come last.
// When nothing matches, false is returned and out keeps the caller's default unless a handler
// changed it.
bool ScriptedTester::Lookup(const std::string& command, ScriptedReply& out) {
    // Exact rules: the first unused one-shot, else the repeating one.
    for (Rule& r : rules_) {
        if (!r.prefix && r.once && !r.used && r.key == command) {
            r.used = true;
            out = r.reply;
            return true;
        }
    }
    for (Rule& r : rules_) {
        if (!r.prefix && !r.once && r.key == command) {
            out = r.reply;
            return true;
        }
    }
    // Prefix rules: the longest matching prefix, one-shots before repeating.
    Rule* best = nullptr;
    for (Rule& r : rules_) {
        if (!r.prefix || (r.once && r.used) || command.rfind(r.key, 0) != 0) continue;
        // Length decides before the one-shot flag: for "AB_DEV_X", a repeating "AB_DEV" beats a
        // one-shot "AB_", which then stays unused. Among equal lengths a one-shot replaces a
        // repeating rule, and otherwise the rule added first stays.
        if (best == nullptr || r.key.size() > best->key.size() ||
            (r.key.size() == best->key.size() && r.once && !best->once))
            best = &r;
    }
    if (best != nullptr) {
        // Marked only after the search, so a one-shot that lost to a longer prefix is still there
        // for a later command.
        if (best->once) best->used = true;
        out = best->reply;
        return true;
    }
    // Handlers run in the order they were added until one returns true. MiscReqParm passes in the
    // default reply, so a handler that sets only the text leaves the default status in place.
    for (auto& handler : handlers_)
        if (handler(command, out)) return true;
    return false;
}

int ScriptedTester::ResultOf(const std::string& operation, int fallback) const {
    auto it = results_.find(operation);
    return it == results_.end() ? fallback : it->second;
}

// Leaves no transcript line. A version longer than the buffer is cut and still terminated.
int ScriptedTester::GetVersion(char* text, int size) {
    if (text == nullptr || size <= 0) return -1;
    std::snprintf(text, static_cast<size_t>(size), "%s", version_.c_str());
    return 0;
}

int ScriptedTester::SetRx() {
    transcript.push_back("SetRx");
    return ResultOf("SetRx", 0);
}
int ScriptedTester::SetTx() {
    transcript.push_back("SetTx");
    return ResultOf("SetTx", 0);
}
int ScriptedTester::SetTxRx() {
    transcript.push_back("SetTxRx");
    return ResultOf("SetTxRx", 0);
}
int ScriptedTester::SetWave(const char* waveFileName, bool) {
    transcript.push_back(std::string("SetWave ") + (waveFileName ? waveFileName : "(null)"));
    return ResultOf("SetWave", 0);
}

// The samples are copied to separate live buffers, so SetCaptureSamples can prepare the next
// capture without disturbing data already handed out. The pointers hold until the next successful
// capture refills the buffers.
void ScriptedTester::FillCapture() {
    bool any = false;
    for (int j = 0; j < 4; ++j) {
        liveReal_[j] = captureReal_[j];
        liveImag_[j] = captureImag_[j];
        // The real part sets the length: with 3 real and 1 imaginary samples, two zeros are added,
        // and surplus imaginary samples are cut.
        liveImag_[j].resize(liveReal_[j].size(), 0.0);
        capture_.length[j] = static_cast<int>(liveReal_[j].size());
        capture_.real[j] = liveReal_[j].empty() ? nullptr : liveReal_[j].data();
        capture_.imag[j] = liveImag_[j].empty() ? nullptr : liveImag_[j].data();
        any = any || !liveReal_[j].empty();
    }
    // Stays null when all four slots are empty, so the caller sees no data rather than four empty
    // channels.
    captureData = any ? &capture_ : nullptr;
}

int ScriptedTester::Capture() {
    transcript.push_back("Capture");
    int rc = ResultOf("Capture", 0);
    // After a failed capture, captureData still points to whatever the last successful one left.
    if (rc == 0) FillCapture();
    return rc;
}
int ScriptedTester::Capture(HXV_CAPTURE_TYPE_ENUM type) {
    transcript.push_back("Capture(" + std::to_string(static_cast<int>(type)) + ")");
    int rc = ResultOf("Capture", 0);
    if (rc == 0) FillCapture();
    return rc;
}
int ScriptedTester::ContCapture(HXV_DC_CONT_ENUM mode, int) {
    transcript.push_back("ContCapture " + std::to_string(static_cast<int>(mode)));
    int rc = ResultOf("ContCapture", 0);
    // The other modes are only recorded and leave the capture data alone.
    if (rc == 0 && mode == HXV_DC_WAIT_FOR_TRIGGER) FillCapture();
    return rc;
}

bool ScriptedTester::TxDone(int* status) {
    transcript.push_back("TxDone");
    if (status != nullptr) *status = 0;
    if (txDoneNever_) return false;
    // With TxDoneAfter(2) the calls give false, false, true and then true from there on, as the
    // count stays at 0.
    if (txDonePolls_ > 0) {
        --txDonePolls_;
        return false;
    }
    return true;
}

int ScriptedTester::MiscReqParm(const char* command, char* reply, int replySize, void*, int) {
    std::string text = command ? command : "(null)";
    transcript.push_back(text);
    // Time passes before the reply is written, so a caller that measures around this call sees the
    // scripted latency.
    if (latencyMs_ > 0) OsAdvanceVirtualClock(latencyMs_);
    // Starts from the default reply, which Lookup overwrites only on a match; its return value is
    // therefore not needed.
    ScriptedReply r = default_;
    Lookup(text, r);
    if (reply != nullptr && replySize > 0) {
        // Raw is tested first and wins if both flags are set. A raw "ab" in an 8-byte buffer
        // changes two bytes and leaves six.
        if (r.raw) {
            std::memcpy(reply, r.text.data(),
                        std::min(r.text.size(), static_cast<size_t>(replySize)));
        } else if (r.unterminated) {
            // Repeats the text over the whole buffer: "ab" in 8 bytes gives "abababab" with no
            // NUL. An empty text uses 'X', which also avoids a modulo by zero.
            for (int i = 0; i < replySize; ++i)
                reply[i] = r.text.empty() ? 'X' : r.text[static_cast<size_t>(i) % r.text.size()];
        } else {
            std::snprintf(reply, static_cast<size_t>(replySize), "%s", r.text.c_str());
        }
    }
    return r.status;
}

int ScriptedTester::MiscSendCmd(const char* data, int) {
    transcript.push_back(std::string("SEND ") + (data ? data : "(null)"));
    return ResultOf("MiscSendCmd", 0);
}

int ScriptedTester::MiscMwCmd(const char* name, int step, double value) {
    char line[256];
    locale_free::Snprintf(line, sizeof line, "MW %s %d %f", name ? name : "(null)", step, value);
    transcript.push_back(line);
    // Text and status are looked up separately, so a command can return 0 and still leave an error
    // text. Without a scripted text, lastErrorText keeps what an earlier command wrote. A null
    // name is looked up as the empty name but recorded as "(null)".
    auto text = middlewareText_.find(name ? name : "");
    if (text != middlewareText_.end())
        std::snprintf(lastErrorText, sizeof lastErrorText, "%s", text->second.c_str());
    auto it = middleware_.find(name ? name : "");
    return it == middleware_.end() ? 0 : it->second;
}

int ScriptedTester::ZelbEnable() {
    transcript.push_back("ZelbEnable");
    return ResultOf("ZelbEnable", 1);
}

int ScriptedTester::ZelbSetupSwitchCapture(ZELB_TX_TEST* test) {
    transcript.push_back("ZelbSetupSwitchCapture");
    if (test != nullptr) {
        lastZelbTest = *test;
        lastZelbPorts.clear();
        // The list ends at -1, which is copied too, and reading stops after 64 entries if no -1
        // turns up. Tests should read lastZelbPorts, because the pointer in lastZelbTest still
        // refers to the caller's own list.
        for (int i = 0; test->portList != nullptr && i < 64; ++i) {
            lastZelbPorts.push_back(test->portList[i]);
            if (test->portList[i] == -1) break;
        }
    }
    int rc = ResultOf("ZelbSetupSwitchCapture", 1);
    // Non-zero means success here, the reverse of Capture.
    if (rc != 0) FillCapture();
    return rc;
}

int ScriptedTester::ZelbSetAttn(double attenuationDb, double freqHz, double actualDb[4]) {
    char line[128];
    locale_free::Snprintf(line, sizeof line, "ZelbSetAttn %.2f %.0f", attenuationDb, freqHz);
    transcript.push_back(line);
    int rc = ResultOf("ZelbSetAttn", 0);
    // On a refusal the caller's array is left untouched.
    if (rc == 0 && actualDb != nullptr)
        for (int j = 0; j < 4; ++j) actualDb[j] = zelbAttn_[j];
    return rc;
}

bool ScriptedTester::ZelbGetSerialNumber(char* text, int size) {
    transcript.push_back("ZelbGetSerialNumber");
    if (text != nullptr && size > 0)
        std::snprintf(text, static_cast<size_t>(size), "%s", serialOk_ ? serial_.c_str() : "");
    return serialOk_;
}

void ScriptedTester::ZelbPrintDebug(bool enable) {
    transcript.push_back(std::string("ZelbPrintDebug ") + (enable ? "1" : "0"));
}
