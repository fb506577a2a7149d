// A switch driver for tests that writes every operation it is asked for as
// one line, "RuvOr_<operation>" and the arguments, into a transcript: the
// scripted tester's (so switch calls and tester operations show in one
// order) or its own. Results and the values it hands back come from a small
// script.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ScriptedTester.h"
#include "driver_base/CRuvOr.h"

class RecordingDriver : public RuvOr::CRuvOr {
public:
    // Records into the tester's transcript.
    explicit RecordingDriver(ScriptedTester& tester);
    // Records into `ownLines`.
    RecordingDriver();

    // Lines written so far (the tester's transcript or ownLines).
    std::vector<std::string>& lines;
    std::vector<std::string> ownLines;
    // Lines show the addresses of arrays, outputs and texts instead of what
    // they hold, so a test can see that pointers arrive unchanged.
    bool showAddresses = false;

    // Result of an operation by line name ("RuvOr_GainGet"), used after the
    // queued results of Fail; otherwise defaultResult.
    std::map<std::string, int> results;
    int defaultResult = 0;
    // Result of the next `times` calls of `operation` (line name), in order.
    RecordingDriver& Fail(const std::string& operation, int code, int times = 1);

    // Sequence value SeqCreate hands out (also when it fails; 0: success
    // without a sequence); it grows by seqIncrement with each call.
    unsigned nextSeq = 1;
    unsigned seqIncrement = 0;
    RecordingDriver& Created(unsigned seq) {
        nextSeq = seq;
        return *this;
    }
    // Identifier of the next step added with success; identifiers count up.
    unsigned nextStep = 1;
    // Steps added with success (SeqStepCountGet).
    unsigned stepsAdded = 0;

    // Values answered by the getters.
    double gain = 0.0;
    double gainError = 0.0;
    // Gain error by port identifier; when empty, gainError.
    std::function<double(int port)> gainErrorByPort;
    double triggerLevelMin = -40.0;
    unsigned totalCaptureUs = 0;
    std::function<double(unsigned step, int port)> gainOffset = [](unsigned, int) { return 0.0; };
    // Packets sent by step; when empty, the packet count the step was added
    // with (the plan played as built).
    std::function<unsigned(unsigned step)> sent;
    std::map<unsigned, unsigned> stepPackets;
    std::function<unsigned(unsigned step)> received = [](unsigned) { return 0u; };
    // Virtual milliseconds SeqStart takes.
    unsigned startMs = 0;

    int Connect(const char* serialNumber, duvedHndl* tester) override;
    int Disconnect() override;
    int FreqSet(int port, double freqMHz) override;
    int GainSet(int port, double gainDb) override;
    int GainGet(int port, double* gainDb) override;
    int GainErrorGet(int port, double* errorDb) override;
    int TriggerLevelMinGet(double* levelDbm) override;
    int VsgWaveLoad(char* waveFile, const char* commandFile) override;
    int VsgSegmentPlay(unsigned segment, int count) override;
    int VsgSegmentStop() override;
    int SeqReset() override;
    int SeqCreate(unsigned* seq, unsigned seqType) override;
    int SeqDelete(unsigned seq) override;
    int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                     unsigned d, int freqMHz, unsigned gapUs, double triggerLevelDbm,
                     double levelDbm) override;
    int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                              unsigned enable, unsigned packetCount, unsigned paramA,
                              unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                              const double triggerLevelDbm[4], const double levelDbm[4]) override;
    int SeqLoad(unsigned seq) override;
    int SeqEnter(unsigned seq) override;
    int SeqExit(unsigned seq) override;
    int SeqDualHeadTestPortSet(unsigned seq, int port) override;
    int SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm) override;
    int SeqStart(unsigned seq) override;
    int SeqStop(unsigned seq) override;
    int SeqStepCountGet(unsigned seq, unsigned* count) override;
    int SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs) override;
    int SeqStepGainOffsetGet(unsigned seq, unsigned step, int port, double* gainOffsetDb) override;
    int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) override;
    // Answers -50 - step and -60 - step.
    int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) override;
    int LogLevelSet(unsigned level) override;
    int LoopbackEnable() override;
    int TxMarkerModeSet(unsigned mode) override;

    // One argument of a line: `text`, or `address` with showAddresses. An
    // output shows only with showAddresses.
    struct Arg {
        std::string text;
        std::string address;
        bool output = false;
    };

private:
    // Writes "<op> <arg> ..." and returns the scripted result of `op`.
    int Record(const char* op, std::initializer_list<Arg> args);

    std::map<std::string, std::deque<int>> queued_;
};

// Installs a recording driver on the tester as the active one (the previous
// one released; the library's reset releases this one) and returns it.
RecordingDriver& InstallRecordingDriver(ScriptedTester& tester);
