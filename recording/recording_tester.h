// A tester handle that records the conversation of another one. Every
// operation goes unchanged to the wrapped handle and is written to the
// recording file as one flushed JSON line when it returns, so a crash loses
// at most the operation under way.
//
//   sim::SimulatedTester sim(sim::Bench::et());        // or the station's tester
//   recording::RecordingTester tester(sim);
//   if (!tester.Open("station.rec.jsonl", error)) ...
//   HXEXT_Init(&tester);
//
// The library writes its settings into this handle's records; before each
// operation they are copied into the wrapped handle, and afterwards the
// wrapped handle's records, tables, capture data and error text are copied
// back, so the library sees what it would see on the wrapped handle alone.
// Settings written into the wrapped handle between operations (a simulator
// or station program that sets them there) are kept too, and recorded as
// "outside" with the next operation so that its replay has them.
// Nothing the recorder does takes instrument time: the durations written are
// those of the wrapped operations.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "recording_format.h"

namespace recording {

class RecordingTester : public duvedHndl {
public:
    explicit RecordingTester(duvedHndl& inner);
    ~RecordingTester() override;

    // Creates the recording file and writes its header, with the settings
    // the handle holds now and, when given, the words of the command that
    // makes the recording. False with a message when the file cannot be
    // written.
    bool Open(const std::string& path, std::string& error,
              const std::vector<std::string>& command = {});
    // Closes the file; later operations are still forwarded, not recorded.
    void Close();
    // False once a line could not be written (the message says why).
    bool ok() const { return writeError_.empty(); }
    const std::string& writeError() const { return writeError_; }
    int operations() const { return count_; }
    bool Wraps(const duvedHndl* tester) const { return inner_ != nullptr && inner_ == tester; }
    // The wrapped handle is about to be freed: from now on every operation
    // fails as on a handle with no instrument (and is still recorded), and
    // nothing points into the wrapped handle any more.
    void Unplug();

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
    // What the handle held before an operation, to record what it changed.
    struct Before {
        json vsa, vsg;
        std::string error;
        std::string buffer;  // the reply or text buffer
        uint64_t startMs = 0;
    };
    struct TableCopy {
        bool hasData = false;
        int rows = 0, cols = 0;
        std::vector<double> data;
        bool operator==(const TableCopy& o) const {
            return hasData == o.hasData && rows == o.rows && cols == o.cols && data == o.data;
        }
    };

    // What an operation leaves besides its result: bytes in a reply or text
    // buffer, capture data.
    struct Outputs {
        const char* buffer;
        int size;
        bool capture;
    };

    // Forwards one operation (`call` runs it on the wrapped handle) and
    // records it; returns the operation's result.
    int Run(const char* op, json args, const std::function<int()>& call);
    int Run(const char* op, json args, const std::function<int()>& call, const Outputs& outputs);
    // Copies the wrapped handle's records, tables, capture data and error
    // text into this handle.
    void Pull();
    // Makes both handles hold the settings each was given since the last
    // operation; what came from outside goes to the next line.
    void Settle();
    Before Begin(const char* buffer = nullptr, int size = 0);
    // Copies the wrapped handle's state back and gives the common result.
    json End(const Before& before, int rc);
    void AddTable(json& result, const char* key, const double* data, int rows, int cols,
                  TableCopy& last);
    void AddCapture(json& result);
    void Write(const char* op, json args, json result);

    duvedHndl* inner_;  // null once unplugged
    std::FILE* file_ = nullptr;
    std::string writeError_;
    int count_ = 0;
    TableCopy vsaTable_, vsgTable_;
    json seenVsa_, seenVsg_;  // the settings both handles held after the last operation
    json outside_;            // settings changed in the wrapped handle since then
};

}  // namespace recording
