// Receiver PER sweep of the PB switch: the switch sets the VSG level itself at
// every step, one DUT port per entry, every phase timed, and the sequence mode
// may stay entered from one sweep to the next.
#include <cstdint>

#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "frame/library_timer.h"
#include "os_clock.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/rx/sweep_plan.h"
#include "procedures/rx/sweep_steps.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

constexpr int64_t kBudgetMsPerPacket = 30;
constexpr int64_t kBudgetMsPerPoll = 50;
constexpr unsigned long kBudgetSleepMs = 10;

// The sequence mode stays entered: the reset, enter, gain-offset reads, exit
// and reset of a sweep are left out.
bool Kept() {
    return State().keepSeqMode && RxState().rxSeqEntered;
}

struct PbBuild {
    SweepStepIds ids;
    unsigned portEnabled[kPerPorts];  // of the last entry
    int64_t totalPackets;             // packets of every measured step of every entry
};

void BuildSequence(int h, unsigned seq, const SweepRequest& r, int testCount, double triggerDbm,
                   bool freeRunning, int freqMHz, PbBuild& b) {
    PerResultsStore& s = PerStore();
    const double triggerLevel[kPerPorts] = {triggerDbm, triggerDbm, triggerDbm, triggerDbm};
    b.totalPackets = 0;
    for (int i = 0; i < testCount; ++i) {
        const int enabledPosition = r.dutPorts[i] == RUVOR_PORT_1 ? 0 : 1;
        for (int p = 0; p < kPerPorts; ++p) b.portEnabled[p] = p == enabledPosition ? 1 : 0;
        double stepLevel[kPerPorts];
        const unsigned segment = static_cast<unsigned>(r.segmentNumber[i]);
        const unsigned paramA = freeRunning ? 0 : kStepParamA;
        const unsigned paramB = freeRunning ? 0 : kStepParamB;
        const RxStepForm form{seq,     b.portEnabled, paramA,       paramB,
                              segment, freqMHz,       triggerLevel, stepLevel};
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            s.perVsgAttenuation[i][k] = 0.0;
            for (int p = 0; p < kPerPorts; ++p) {
                stepLevel[p] = p == enabledPosition ? s.perPowerLevel[i][k] : kPortOffMark;
            }
            if (k == 0 && !freeRunning) {
                // The lead step is played like any other: a refused one
                // means the sequence is not the one planned.
                unsigned scratch = 0;
                if (AddRxStep(h, form, 1, &scratch) != 0) Fail(HXEXT_ERROR_STEP_ADD);
            }
            unsigned& id = b.ids.id[i][k];
            AddMeasuredRxStep(h, form, static_cast<unsigned>(r.packetCount[i]), &id);
            b.totalPackets += r.packetCount[i];
            double& gainOffset = RxState().pbGainOffset;
            if (!Kept()) Require(RuvOr_SeqStepGainOffsetGet(h, seq, id, RUVOR_PORT_1, &gainOffset));
            for (double& e : s.perPortGainError[i][k]) e = gainOffset;
        }
    }
}

// Waits for the end of the transmission within 30 ms per packet played;
// 1115 when the budget runs out first.
int WaitWithinBudget(duvedHndl& tester, int64_t totalPackets) {
    const int64_t budgetMs = kBudgetMsPerPacket * totalPackets;
    // Each poll counts 50 ms plus the start phase's duration, cut to whole ms.
    // A duration beyond the budget ends the wait after one poll as the plain
    // sum would; one that is not a number, or so negative that a poll would
    // count nothing, counts as 0 so that the wait still ends.
    double startMs = State().lastTimerDuration;
    if (!(startMs > -static_cast<double>(kBudgetMsPerPoll))) startMs = 0.0;
    if (startMs > static_cast<double>(budgetMs)) startMs = static_cast<double>(budgetMs);
    const int64_t perPollMs = kBudgetMsPerPoll + static_cast<int64_t>(startMs);
    bool done = budgetMs == 0;
    for (int64_t elapsedMs = 0; elapsedMs < budgetMs && !done; elapsedMs += perPollMs) {
        // The status out-argument adds nothing to the done answer.
        int status = 0;
        done = tester.TxDone(&status);
        OsSleep(kBudgetSleepMs);
    }
    return done ? HXEXT_SUCCESS : HXEXT_ERROR_RX_SEQ_TIMEOUT;
}

// Progress of one run, for the clean-up after it.
struct PbRun {
    unsigned seq = 0;
    bool started = false;
    bool captureInSequence = false;
    PbBuild build{};
};

// Everything up to the end of the transmission; a failure throws its code.
void PlayPb(duvedHndl& tester, const SweepRequest& r, const SweepPlan& plan, double triggerLevelDbm,
            bool freeRunning, PbRun& run, FirstFailure& result) {
    LibraryState& st = State();
    const int h = st.mpsHandle;
    TimedPhase("SetTxRx for VSG rfGainDb", [&] {
        VsgPort(tester).rfGainDb = plan.maxLevel;
        Require(SettingsApplied(tester.SetTxRx()));
    });
    if (!Kept()) TimedPhase("RuvOr_SeqReset", [&] { Require(RuvOr_SeqReset(h)); });
    TimedPhase("RuvOr_SeqCreate",
               [&] { run.seq = CreateSequence(h, freeRunning ? kSeqFreeRunning : RUVOR_SEQ_RX); });
    const unsigned seq = run.seq;
    TimedPhase("Build Sequence by RuvOr_SeqStepAddRxMultiPort", [&] {
        BuildSequence(h, seq, r, plan.testCount, triggerLevelDbm, freeRunning,
                      WholeMHz(tester.vsgSettings->rfFreqHz), run.build);
    });
    TimedPhase("RuvOr_SeqLoad RX", [&] { Require(RuvOr_SeqLoad(h, seq)); });
    TimedPhase("RuvOr_SeqTriggerLevelSet RX", [&] {
        for (int p = 0; p < kPerPorts; ++p) {
            if (run.build.portEnabled[p]) {
                Require(RuvOr_SeqTriggerLevelSet(h, seq, RUVOR_PORT_1, triggerLevelDbm));
            }
        }
    });
    if (!Kept()) {
        TimedPhase("RuvOr_SeqEnter RX", [&] {
            Require(RuvOr_SeqEnter(h, seq));
            RxState().rxSeqEntered = true;
        });
    }
    TimedPhase("RuvOr_SeqDualHeadTestPortSet",
               [&] { Require(RuvOr_SeqDualHeadTestPortSet(h, seq, VsgPort(tester).port)); });
    // A TX capture may run inside the receive sequence (debug switch).
    if (st.dbgVsaSeqInVsgSeq != 0) {
        Require(HXEXT_MpsInitiateCapture());
        run.captureInSequence = true;
    }
    TimedPhase("RuvOr_SeqDualHeadTestPortSet",
               [&] { Require(RuvOr_SeqDualHeadTestPortSet(h, seq, r.dutPorts[0])); });
    TimedPhase("RuvOr_SeqStart RX", [&] { Require(RuvOr_SeqStart(h, seq)); });
    run.started = true;
    const int waited = WaitWithinBudget(tester, run.build.totalPackets);
    // The free-running form plays until it is stopped: its budget running
    // out is the end it was made for.
    if (!freeRunning) result.Note(waited);
}

int RxPerPb(SweepRequest r, double triggerLevelDbm, bool freeRunning) {
    LibraryState& st = State();
    if (!st.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    const int h = st.mpsHandle;
    SweepPlan plan;
    int planned = HXEXT_SUCCESS;
    TimedPhase("PowerLevel parsing", [&] {
        EntryRules rules;
        rules.triggerLevel = triggerLevelDbm;
        planned = PlanSweep(r, AboveMaxPolicy::kRefuse, &plan, rules);
        // Only the command log is switched off: a refusal changes nothing measured.
        if (planned == HXEXT_SUCCESS) RuvOr_LogLevelSet(h, 0);
    });
    if (planned != HXEXT_SUCCESS) return planned;

    duvedHndl& tester = *st.tester;
    FirstFailure result;
    PbRun run;
    bool playFailed = false;
    try {
        PlayPb(tester, r, plan, triggerLevelDbm, freeRunning, run, result);
    } catch (const ProcedureFailure& failure) {
        result.Note(failure.code);
        playFailed = true;
    }
    // Nothing was created: nothing to clean up.
    if (run.seq == 0) return result.Code();
    // After a failed set-up the sequence mode is left in any case, so that
    // the next sweep starts from a reset switch; a run that played (within
    // its budget or not) is cleaned up as on success.
    const bool leave = !Kept() || playFailed;
    if (run.captureInSequence) result.Note(HXEXT_MpsFinishCapture());
    if (run.started) {
        TimedPhase("RuvOr_SeqStop RX", [&] { result.Note(RuvOr_SeqStop(h, run.seq)); });
        TimedPhase("RuvOr_SeqResultXXXGet", [&] {
            result.Note(
                CollectResults(h, run.seq, run.build.ids, plan.testCount, r.packetCount, true));
        });
    }
    TimedPhase("RuvOr_SeqDelete RX", [&] { result.Note(RuvOr_SeqDelete(h, run.seq)); });
    if (leave) {
        TimedPhase("RuvOr_SeqExit RX", [&] { result.Note(RuvOr_SeqExit(h, run.seq)); });
        RxState().rxSeqEntered = false;
        TimedPhase("RuvOr_SeqReset RX", [&] { result.Note(RuvOr_SeqReset(h)); });
    }
    return result.Code();
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL
HXEXT_MpsRxPer_PB(const int* segmentNumber, const double* startPowerLevel,
                  const double* stopPowerLevel, double* powerLevelStep, const int* packetCount,
                  const int* dutPort, int testCount, double triggerLevelDbm, bool freeRunning) {
    return dizevizi::ExceptionBarrier([&] {
        return dizevizi::RxPerPb({segmentNumber, startPowerLevel, stopPowerLevel, powerLevelStep,
                                  packetCount, dutPort, testCount},
                                 triggerLevelDbm, freeRunning);
    });
}
