// A switch driver that records every operation the receiver procedures call
// into the scripted tester's transcript, so that one transcript shows the
// tester and switch calls in their order. Results, step identifiers, gain
// offsets and counters come from a small script.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "ScriptedTester.h"
#include "ruvor/CRuvOr.h"

class RecordingDriver : public RuvOr::CRuvOr {
public:
    explicit RecordingDriver(ScriptedTester& tester) : tester_(tester) { connected = 1; }

    // Result of the next calls of `operation` (transcript name), in order;
    // afterwards 0.
    RecordingDriver& Fail(const std::string& operation, int code, int times = 1);
    // Sequence value SeqCreate hands out (0: success without a sequence).
    RecordingDriver& Created(unsigned seq) {
        created_ = seq;
        return *this;
    }

    // Values answered by the getters, by step identifier and port identifier.
    std::function<double(unsigned step, int port)> gainOffset = [](unsigned, int) { return 0.0; };
    std::function<double(int port)> gainError = [](int) { return 0.0; };
    std::function<unsigned(unsigned step)> sent = [](unsigned) { return 0u; };
    std::function<unsigned(unsigned step)> received = [](unsigned) { return 0u; };
    double triggerLevelMin = -40.0;
    double gainReadBack = 0.0;
    // Identifier of the next added step; identifiers count up from here.
    unsigned nextStep = 1;
    // Virtual milliseconds SeqStart takes.
    unsigned startMs = 0;

    int FreqSet(int port, double freqMHz) override;
    int GainSet(int port, double gainDb) override;
    int GainGet(int port, double* gainDb) override;
    int GainErrorGet(int port, double* errorDb) override;
    int TriggerLevelMinGet(double* levelDbm) override;
    int SeqReset() override;
    int SeqCreate(unsigned* seq, unsigned seqType) override;
    int SeqDelete(unsigned seq) override;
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
    int SeqStepGainOffsetGet(unsigned seq, unsigned step, int port, double* gainOffsetDb) override;
    int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) override;
    int LogLevelSet(unsigned level) override;

private:
    // Records `line` and returns the scripted result of `operation`.
    int Record(const std::string& operation, const std::string& line);

    ScriptedTester& tester_;
    std::map<std::string, std::deque<int>> results_;
    unsigned created_ = 1;
};

// Installs a recording driver as the active one (the library's reset releases
// it) and returns it.
RecordingDriver& InstallRecordingDriver(ScriptedTester& tester);
