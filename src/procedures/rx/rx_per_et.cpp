// Receiver PER sweep of the ET switch: the driver turns each step's target
// level into VSG and attenuator settings itself; a plan above the model's
// maximum runs with a warning, and a free-running sequence is left playing
// until HXEXT_MpsRxPer_Stop_ET.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/rx/sweep_plan.h"
#include "procedures/rx/sweep_steps.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

// The attenuator box serves the first two positions only.
constexpr int kEtPositions = 2;

// Positions an entry enables: bit p of (dutPort - 1), so RUVOR_PORT_1
// enables position 0 and RUVOR_PORT_2 position 1.
unsigned EnabledPositions(int dutPort) {
    return static_cast<unsigned>(dutPort) - 1u;
}

// Continuous output: position 0 is RUVOR_PORT_1 and position 1 RUVOR_PORT_2;
// positions 2 and 3 take no part and get no switch call.
int RunContinuous(duvedHndl& tester, const SweepPlan& plan, int dutPort) {
    const int h = State().mpsHandle;
    RxSweepState& rx = RxState();
    double* gainError = PerStore().perPortGainError[0][0];
    const double attenuation =
        StartContinuousOutput(tester, PlanVsgLevel(plan.maxLevel, plan.highestOffset));
    const unsigned positions = EnabledPositions(dutPort);
    for (int p = 0; p < kEtPositions; ++p) {
        const bool on = PortBit(positions, p);
        const double gain = on ? PortGain(p, attenuation) : kPortOffMark;
        if (!rx.rxSeqEntered) {
            if (RuvOr_GainSet(h, kSweepPortIds[p], gain) != 0) return HXEXT_ERROR_PORT_ATTENUATION;
            Require(RuvOr_GainErrorGet(h, kSweepPortIds[p], &rx.etGainError[p]));
        }
        // A switched-off position carries the marker: the readers must not
        // report a level at a port that receives nothing.
        gainError[p] = on ? rx.etGainError[p] : kPortOffMark;
    }
    for (int p = kEtPositions; p < kPerPorts; ++p) gainError[p] = kPortOffMark;
    return SettingsApplied(tester.SetTx());
}

// Builds, loads and starts the sequence; `started` tells the clean-up
// whether there is a transmission to stop and results to collect.
void BuildAndStart(duvedHndl& tester, const SweepRequest& r, const SweepPlan& plan,
                   double triggerDbm, double* triggerLevelMin, bool freeRunning, bool entered,
                   unsigned seq, SweepStepIds& ids, bool& started) {
    const int h = State().mpsHandle;
    PerResultsStore& s = PerStore();
    double gainOffset[kPerPorts] = {0.0, 0.0, 0.0, 0.0};
    const double triggerLevel[kPerPorts] = {triggerDbm, triggerDbm, triggerDbm, triggerDbm};
    const int port = r.dutPorts[0];
    unsigned portEnabled[kPerPorts] = {};
    for (int i = 0; i < plan.testCount; ++i) {
        for (int p = 0; p < kPerPorts; ++p) {
            portEnabled[p] = PortBit(EnabledPositions(r.dutPorts[i]), p) ? 1 : 0;
        }
        double stepLevel[kPerPorts];
        RxStepForm form{seq,
                        portEnabled,
                        freeRunning ? 0 : kStepParamA,
                        freeRunning ? 0 : kStepParamB,
                        static_cast<unsigned>(r.segmentNumber[i]),
                        WholeMHz(tester.vsgSettings->rfFreqHz),
                        triggerLevel,
                        stepLevel};
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            for (double& level : stepLevel) level = s.perPowerLevel[i][k];
            if (k == 0) {
                // The lead step is played like any other: a refused one
                // means the sequence is not the one planned.
                unsigned scratch = 0;
                if (AddRxStep(h, form, 1, &scratch) != 0) Fail(HXEXT_ERROR_STEP_ADD);
            }
            unsigned& id = ids.id[i][k];
            AddMeasuredRxStep(h, form, static_cast<unsigned>(r.packetCount[i]), &id);
            for (int p = 0; p < kPerPorts; ++p) {
                if (!portEnabled[p]) {
                    s.perPortGainError[i][k][p] = kPortOffMark;
                    continue;
                }
                // Before the load the switch has no regulation table yet and
                // may refuse; safe to ignore, as every offset is read again,
                // and checked, once the sequence is loaded.
                if (!entered) (void)RuvOr_SeqStepGainOffsetGet(h, seq, id, port, &gainOffset[p]);
                s.perPortGainError[i][k][p] = gainOffset[p];
            }
        }
    }
    Require(RuvOr_SeqLoad(h, seq));
    // The loaded sequence knows the final offsets of every position.
    for (int i = 0; i < plan.testCount; ++i) {
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            for (int p = 0; p < kPerPorts; ++p) {
                Require(RuvOr_SeqStepGainOffsetGet(h, seq, ids.id[i][k], port, &gainOffset[p]));
                s.perPortGainError[i][k][p] = gainOffset[p];
            }
        }
    }
    for (int p = 0; p < kPerPorts; ++p) {
        if (!portEnabled[p]) continue;
        Require(RuvOr_SeqTriggerLevelSet(h, seq, port, triggerLevel[p]));
        if (triggerLevelMin != nullptr) Require(RuvOr_TriggerLevelMinGet(h, triggerLevelMin));
    }
    Require(RuvOr_SeqDualHeadTestPortSet(h, seq, VsgPort(tester).port));
    if (!entered) Require(RuvOr_SeqEnter(h, seq));
    Require(RuvOr_SeqStart(h, seq));
    started = true;
}

// Builds, loads and starts the sequence; with `freeRunning` it is left
// playing, else its results are collected and it is removed. After a
// failure the clean-up runs all the same and the first failure is returned.
int RunSequence(duvedHndl& tester, const SweepRequest& r, const SweepPlan& plan, double triggerDbm,
                double* triggerLevelMin, bool freeRunning) {
    const int h = State().mpsHandle;
    RxSweepState& rx = RxState();
    const bool entered = rx.rxSeqEntered;
    // Only the command log is switched off: a refusal changes nothing measured.
    RuvOr_LogLevelSet(h, 0);
    if (!entered) Require(RuvOr_SeqReset(h));
    const unsigned seq = CreateSequence(h, freeRunning ? kSeqFreeRunning : RUVOR_SEQ_RX);
    rx.etSeqHandle = static_cast<int>(seq);

    FirstFailure run;
    SweepStepIds ids{};
    bool started = false;
    try {
        BuildAndStart(tester, r, plan, triggerDbm, triggerLevelMin, freeRunning, entered, seq, ids,
                      started);
        if (freeRunning) return HXEXT_SUCCESS;
        run.Note(WaitForTransmission(tester));
    } catch (const ProcedureFailure& failure) {
        run.Note(failure.code);
    }
    StopCollectDelete(h, seq, ids, plan.testCount, r.packetCount, true, started, run);
    run.Note(RuvOr_SeqExit(h, seq));
    // The sequence mode is left, whatever the exit answered.
    rx.rxSeqEntered = false;
    run.Note(RuvOr_SeqReset(h));
    return run.Code();
}

int RxPerEt(SweepRequest r, double triggerLevelDbm, double* triggerLevelMin, bool freeRunning) {
    if (!State().initialised) return HXEXT_ERROR_NOT_INITIALISED;
    SweepPlan plan;
    EntryRules rules;
    rules.triggerLevel = triggerLevelDbm;
    const int rc = PlanSweep(r, AboveMaxPolicy::kWarn, &plan, rules);
    if (rc != HXEXT_SUCCESS) return rc;
    duvedHndl& tester = *State().tester;
    try {
        if (plan.continuous) return RunContinuous(tester, plan, r.dutPorts[0]);
        const int ran = RunSequence(tester, r, plan, triggerLevelDbm, triggerLevelMin, freeRunning);
        if (ran != HXEXT_SUCCESS) return ran;
        return plan.aboveModelMax ? HXEXT_ERROR_LEVEL_TOO_HIGH : HXEXT_SUCCESS;
    } catch (const ProcedureFailure& failure) {
        return failure.code;
    }
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_ET(
    const int* segmentNumber, const double* startPowerLevel, const double* stopPowerLevel,
    double* powerLevelStep, const int* packetCount, const int* dutPort, int testCount,
    double triggerLevelDbm, double* triggerLevelMin, bool freeRunning) {
    return dizevizi::ExceptionBarrier([&] {
        return dizevizi::RxPerEt({segmentNumber, startPowerLevel, stopPowerLevel, powerLevelStep,
                                  packetCount, dutPort, testCount},
                                 triggerLevelDbm, triggerLevelMin, freeRunning);
    });
}

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer_Stop_ET(void) {
    return dizevizi::ExceptionBarrier([] {
        const int rc = RuvOr::RuvOr_SeqReset(dizevizi::State().mpsHandle);
        dizevizi::RxState().etSeqHandle = -1;
        return rc;
    });
}
