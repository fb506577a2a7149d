// A switch driver for the transmitter procedures' tests: it writes every
// operation it is asked for into the scripted tester's transcript, so that
// switch calls and tester operations show in one order, and answers from a
// few scripted values.
#pragma once

#include <map>
#include <sstream>
#include <string>

#include "ScriptedTester.h"
#include "frame/library_state.h"
#include "ruvor/CRuvOr.h"
#include "ruvor/active_driver.h"

class RecordingDriver : public RuvOr::CRuvOr {
public:
    explicit RecordingDriver(ScriptedTester& tester) : tester_(tester) {}

    // Result of an operation by name (default 0).
    std::map<std::string, int> results;
    unsigned totalCaptureUs = 0;
    double gain = 0.0;
    double gainError = 0.0;

    int Disconnect() override { return 0; }
    int FreqSet(int p, double f) override { return Record("RuvOr_FreqSet", p, f); }
    int GainSet(int p, double g) override { return Record("RuvOr_GainSet", p, g); }
    int GainGet(int p, double* g) override {
        *g = gain;
        return Record("RuvOr_GainGet", p);
    }
    int GainErrorGet(int p, double* e) override {
        *e = gainError;
        return Record("RuvOr_GainErrorGet", p);
    }
    int VsgWaveLoad(char* w, const char* c) override {
        return Record("RuvOr_VsgWaveLoad", w, c ? c : "(null)");
    }
    int VsgSegmentPlay(unsigned s, int c) override { return Record("RuvOr_VsgSegmentPlay", s, c); }
    int VsgSegmentStop() override { return Record("RuvOr_VsgSegmentStop"); }
    int SeqReset() override { return Record("RuvOr_SeqReset"); }
    // Sequences get the values 7, 8, 9 ... in order of creation.
    int SeqCreate(unsigned* s, unsigned type) override {
        *s = nextSeq_++;
        return Record("RuvOr_SeqCreate", type);
    }
    int SeqDelete(unsigned s) override { return Record("RuvOr_SeqDelete", s); }
    // Steps get the identifiers 100, 101 ... in order of adding.
    int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                     unsigned d, int f, unsigned gap, double trig, double level) override {
        *step = nextStep_++;
        return Record("RuvOr_SeqStepAddTx", seq, port, a, b, c, static_cast<int>(d), f, gap, trig,
                      level);
    }
    int SeqLoad(unsigned s) override { return Record("RuvOr_SeqLoad", s); }
    int SeqEnter(unsigned s) override { return Record("RuvOr_SeqEnter", s); }
    int SeqDualHeadTestPortSet(unsigned s, int p) override {
        return Record("RuvOr_SeqDualHeadTestPortSet", s, p);
    }
    int SeqTriggerLevelSet(unsigned s, int p, double t) override {
        return Record("RuvOr_SeqTriggerLevelSet", s, p, t);
    }
    int SeqStart(unsigned s) override { return Record("RuvOr_SeqStart", s); }
    int SeqStop(unsigned s) override { return Record("RuvOr_SeqStop", s); }
    int SeqStepCountGet(unsigned s, unsigned* c) override {
        *c = nextStep_ - 100;
        return Record("RuvOr_SeqStepCountGet", s);
    }
    int SeqTotalCaptureTimeGet(unsigned s, unsigned* t) override {
        *t = totalCaptureUs;
        return Record("RuvOr_SeqTotalCaptureTimeGet", s);
    }
    // The gain offset of step id k is k / 100.
    int SeqStepGainOffsetGet(unsigned s, unsigned step, int p, double* g) override {
        *g = step / 100.0;
        return Record("RuvOr_SeqStepGainOffsetGet", s, step, p);
    }
    int LoopbackEnable() override { return Record("RuvOr_LoopbackEnable"); }

private:
    template <typename... Args>
    int Record(const char* op, Args... args) {
        std::ostringstream line;
        line << op;
        ((line << ' ' << args), ...);
        tester_.transcript.push_back(line.str());
        auto it = results.find(op);
        return it == results.end() ? 0 : it->second;
    }

    ScriptedTester& tester_;
    unsigned nextSeq_ = 7;
    unsigned nextStep_ = 100;
};

// Makes a recording driver the active one for `modelType`; the library's
// reset releases it.
inline RecordingDriver& InstallRecordingDriver(ScriptedTester& tester, int modelType) {
    auto* driver = new RecordingDriver(tester);
    RuvOr::activeDriver = driver;
    dizevizi::State().mpsHandle = 1;
    dizevizi::State().modelType = modelType;
    return *driver;
}
