// A tester handle that answers from a recording, operation by operation in
// the recorded order. Each answer takes the recorded time on the platform's
// clock (the virtual clock is installed when none is), and leaves in the
// handle what the recorded operation left: reply bytes, settings, middleware
// tables, capture data, error text.
//
//   std::string error;
//   auto tester = recording::ReplayTester::FromFile("station.rec.jsonl", error);
//   if (!tester) { puts(error.c_str()); ... }   // cut, corrupt, other schema
//   HXEXT_Init(tester.get());
//   ... run the same procedure as on the station ...
//   if (tester->diverged()) puts(tester->divergenceReport().c_str());
//
// When the library asks for an operation the recording does not have next
// (another operation, other arguments, or past its end), that operation and
// every later one fail with kReplayDiverged, and the report names the
// position, the recorded operation and the one asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recorded_operation.h"

namespace recording {

class ReplayTester : public duvedHndl {
public:
    // Starts with the settings the recorded handle held when recording began.
    explicit ReplayTester(Recording recording);

    // Reads a recording; null with the reader's message when it is refused.
    static std::unique_ptr<ReplayTester> FromFile(const std::string& path, std::string& error);

    bool diverged() const { return !report_.empty(); }
    // Empty until the replay diverged.
    const std::string& divergenceReport() const { return report_; }
    // Operations answered so far, and those of the recording left over.
    size_t answered() const { return next_; }
    size_t remaining() const { return operations_.size() - next_; }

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
    // The next recorded operation when it is the one asked for (its time
    // passed and its effects on the handle applied); null after a divergence.
    const RecordedOperation* Answer(const char* op, const json& args);
    void Diverge(const char* op, const json& args);
    // Settings the recorded handle was given outside the operations before
    // the next one: they are in this handle before that operation is asked.
    void TakeOutside();
    void Apply(const RecordedOperation& rec);
    void ApplySettings(const RecordedSettings& rec);
    void ApplyTable(const RecordedTable& rec, std::vector<double>& store, double*& data, int& rows,
                    int& cols);
    void ApplyCapture(const RecordedCapture& rec);
    // The recorded result, or kReplayDiverged.
    static int Status(const RecordedOperation* rec);
    static void WriteReply(const RecordedOperation* rec, char* buffer, int size);

    std::vector<RecordedOperation> operations_;
    size_t next_ = 0;
    size_t outsideTaken_ = 0;  // operations whose outside settings are applied
    std::string report_;
    std::vector<double> vsaTable_, vsgTable_;
    DuvedCaptureData capture_{};
    std::vector<double> samples_[4][2];
};

}  // namespace recording
