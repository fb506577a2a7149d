// Steps shared by the receiver sweeps. Inside a sweep a failing step throws
// its code; the sweep's one handler returns it.
#pragma once

#include <cstdint>

#include "codes/return_codes.h"
#include "duved.h"
#include "frame/exception_barrier.h"
#include "procedures/rx/per_results_store.h"

namespace dizevizi {

// Port identifiers of the four positions of a per-port array or port mask.
extern const int kSweepPortIds[kPerPorts];

constexpr unsigned kStepParamA = 200;  // paramA and paramB of a completed sequence
constexpr unsigned kStepParamB = 8;
constexpr unsigned kStepGapUs = 4;  // gap time-out of every step
// Sequence type of a free-running receive sequence.
constexpr unsigned kSeqFreeRunning = 3;

// Step identifiers of one run, all zero at its start.
struct SweepStepIds {
    unsigned id[kPerMaxTests][kPerMaxSteps];
};

// Ends the sweep with `code`. Thrown as a type of its own, so that an int a
// tester library throws is never taken for a step's code.
[[noreturn]] inline void Fail(int code) {
    throw ProcedureFailure{code};
}

// Ends the sweep with `code` when it is not 0.
inline void Require(int code) {
    if (code != 0) Fail(code);
}

// A tester set operation's result as a library code: 5 when it failed (the
// tester's own status is not one of the library's codes).
inline int SettingsApplied(int testerResult) {
    return testerResult != 0 ? HXEXT_ERROR_TESTER_SETTINGS : HXEXT_SUCCESS;
}

// True when bit p of `mask` is set.
inline bool PortBit(unsigned mask, int p) {
    return ((mask >> p) & 1u) != 0;
}

// The first VSG port record of the tester handle.
DuvedVsgPort& VsgPort(duvedHndl& tester);

// A frequency in Hz as whole MHz, cut toward zero; 0 for a value that does
// not fit.
int WholeMHz(double hz);

// Gain for position p so that its DUT sees the target level plus the port's
// offset, with the VSG `attenuation` dB above the target.
double PortGain(int p, double attenuation);

// Readies the VSG for continuous output of the one planned step: ends the
// sweep with 12 when its port is off, sets the output level chosen for the
// plan and stores the step's attenuation, which it returns.
double StartContinuousOutput(duvedHndl& tester, double vsgLevel);

// VSG level of a plan whose highest level is `maxLevel`, with the highest
// port offset on top.
double PlanVsgLevel(double maxLevel, double highestOffset);

// Creates a sequence of `type` and returns its value; ends the sweep with the
// switch's code, or with -104 when the switch reports success but no sequence.
unsigned CreateSequence(int handle, unsigned type);

// The arguments of one receive step add apart from its packet count.
struct RxStepForm {
    unsigned seq;
    const unsigned* portEnabled;  // [4]
    unsigned paramA;
    unsigned paramB;
    unsigned segment;
    int freqMHz;
    const double* triggerLevel;  // [4]
    const double* levels;        // [4]
};

// Adds a step and returns the switch's result.
int AddRxStep(int handle, const RxStepForm& form, unsigned packetCount, unsigned* id);

// Adds a measured step; ends the sweep with 14 when it fails or gets no
// identifier.
void AddMeasuredRxStep(int handle, const RxStepForm& form, unsigned packetCount, unsigned* id);

// Polls the end of the transmission up to `polls` times, `pollMs` apart; 0
// when it came, 1115 when it did not.
int WaitForTransmission(duvedHndl& tester, int polls, unsigned long pollMs);

// Waits for the end of the transmission within 30 ms per packet played;
// 1115 when the budget runs out first.
int WaitWithinBudget(duvedHndl& tester, int64_t totalPackets);

// The first failure of a run. The clean-up after a failure still runs, and
// its own failures do not hide the one that came first.
class FirstFailure {
public:
    // Keeps `code` when it is the first non-zero one.
    void Note(int code) {
        if (code_ == 0) code_ = code;
    }
    int Code() const { return code_; }
    bool Failed() const { return code_ != 0; }

private:
    int code_ = 0;
};

// Reads sent and received counts (and with `withPowers` the two result
// powers) of every planned step and computes its PER; every step is read
// and stored whatever an earlier one gave. Returns 0 when every step sent
// the `packetCount` of its entry; else the first getter's failing code, or
// 1115 when a step sent another count than planned (fewer or more): the run
// did not measure what it planned. Such a step is stored as not measured
// (0 sent, 0 received, PER 100 %, result powers 0.0).
int CollectResults(int handle, unsigned seq, const SweepStepIds& ids, int testCount,
                   const int* packetCount, bool withPowers);

}  // namespace dizevizi
