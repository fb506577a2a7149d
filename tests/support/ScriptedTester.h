// A tester handle that answers from a script and records every operation.
//
//   ScriptedTester t;
//   t.On("AB_DEV_SHOW_ALL", "1,Z21,HXEX1234,...").OnPrefix("L1_VSA_REG_GET", "0");
//   ... run the code under test ...
//   EXPECT_THAT(t.Commands(), ElementsAre("AB_DEV_SHOW_ALL", ...));
//
// Transcript lines: the bare command text for MiscReqParm; "MW name step value"
// for MiscMwCmd (value with %f); "SEND text" for MiscSendCmd; the operation
// name for SetRx, SetTx, SetTxRx, TxDone, ZelbEnable ...; "SetWave file",
// "Capture", "Capture(n)", "ContCapture n", "ZelbSetAttn a f", "ZelbPrintDebug n".
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "duved.h"

struct ScriptedReply {
    std::string text;
    int status = 0;
    // Fill the caller's buffer completely and leave it without terminator.
    bool unterminated = false;
    // Copy the bytes of `text` as they are (NULs included, no terminator
    // added); the rest of the caller's buffer keeps what it held. For binary
    // replies such as EEPROM images.
    bool raw = false;
};

class ScriptedTester : public duvedHndl {
public:
    ScriptedTester();
    ~ScriptedTester() override;

    // Replies by exact command text (repeating) ...
    ScriptedTester& On(const std::string& command, const std::string& reply, int status = 0);
    // ... consumed once each, in order, before the repeating one of the same text ...
    ScriptedTester& Once(const std::string& command, const std::string& reply, int status = 0);
    // ... by prefix (repeating; the longest matching prefix wins) ...
    ScriptedTester& OnPrefix(const std::string& prefix, const std::string& reply, int status = 0);
    ScriptedTester& OncePrefix(const std::string& prefix, const std::string& reply, int status = 0);
    // ... a raw reply record (for unterminated replies) ...
    ScriptedTester& OnReply(const std::string& command, const ScriptedReply& reply);
    // ... or computed; consulted after exact and prefix rules.
    ScriptedTester& Handler(std::function<bool(const std::string&, ScriptedReply&)> handler);
    // Reply for commands no rule matches (default: empty reply, status 0).
    ScriptedTester& Default(const std::string& reply, int status = 0);

    // Status of a middleware command by name (default 0), and the text it
    // leaves in lastErrorText (empty: lastErrorText is left alone).
    ScriptedTester& OnMiddleware(const std::string& name, int status,
                                 const std::string& errorText = "");
    // Status of SetRx/SetTx/SetTxRx/SetWave/Capture/ContCapture/ZelbSetAttn
    // and the result of ZelbEnable/ZelbSetupSwitchCapture by operation name.
    ScriptedTester& Result(const std::string& operation, int status);
    ScriptedTester& Version(const std::string& text);
    ScriptedTester& Serial(const std::string& text, bool ok = true);
    // TxDone answers false `polls` times, then true (default: always true).
    ScriptedTester& TxDoneAfter(int polls);
    ScriptedTester& TxDoneNever();
    // Virtual milliseconds each MiscReqParm takes (needs the virtual clock).
    ScriptedTester& LatencyMs(unsigned ms);
    // Attenuation reported per port by ZelbSetAttn.
    ScriptedTester& ZelbAttenuation(double a0, double a1, double a2, double a3);

    // Capture data given to the library on the next Capture / ContCapture.
    void SetCaptureSamples(int vsa, const std::vector<double>& real,
                           const std::vector<double>& imag);
    // Middleware tables (row-major).
    void SetVsaTable(int rows, int cols, const std::vector<double>& data);
    void SetVsgTable(int rows, int cols, const std::vector<double>& data);

    std::vector<std::string> transcript;
    // MiscReqParm command texts only.
    std::vector<std::string> Commands() const;
    // Transcript lines that start with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const;
    int Count(const std::string& line) const;
    void ClearTranscript() { transcript.clear(); }
    ZELB_TX_TEST lastZelbTest{};
    std::vector<int> lastZelbPorts;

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
    struct Rule {
        std::string key;
        ScriptedReply reply;
        bool once;
        bool prefix;
        bool used;
    };
    bool Lookup(const std::string& command, ScriptedReply& out);
    int ResultOf(const std::string& operation, int fallback) const;
    void FillCapture();

    std::vector<Rule> rules_;
    std::vector<std::function<bool(const std::string&, ScriptedReply&)>> handlers_;
    ScriptedReply default_;
    std::map<std::string, int> middleware_;
    std::map<std::string, std::string> middlewareText_;
    std::map<std::string, int> results_;
    std::string version_;
    std::string serial_;
    bool serialOk_ = false;
    int txDonePolls_ = 0;
    bool txDoneNever_ = false;
    unsigned latencyMs_ = 0;
    double zelbAttn_[4] = {17.0, 17.0, 17.0, 17.0};
    std::vector<double> captureReal_[4];
    std::vector<double> captureImag_[4];
    std::vector<double> liveReal_[4];
    std::vector<double> liveImag_[4];
    DuvedCaptureData capture_;
    std::vector<double> vsaTable_;
    std::vector<double> vsgTable_;
};
