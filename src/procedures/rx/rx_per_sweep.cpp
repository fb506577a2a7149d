// The model-independent receiver PER sweep: one VSG level for the whole run,
// port gains set per step by the switch, all four DUT ports addressed.
#include "DIzevIzi.h"
#include "frame/exception_barrier.h"
#include "frame/library_state.h"
#include "procedures/rx/sweep_plan.h"
#include "procedures/rx/sweep_steps.h"
#include "ruvor/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

// Holds the VSG output on the one planned step, gains set on all four ports.
int RunContinuous(duvedHndl& tester, const SweepPlan& plan, unsigned portMask) {
    const int h = State().mpsHandle;
    const double attenuation =
        StartContinuousOutput(tester, PlanVsgLevel(plan.maxLevel, plan.highestOffset));
    for (int p = 0; p < kPerPorts; ++p) {
        const bool on = PortBit(portMask, p);
        const double gain = on ? PortGain(p, attenuation) : kPortOffMark;
        if (RuvOr_GainSet(h, kSweepPortIds[p], gain) != 0) return HXEXT_ERROR_PORT_ATTENUATION;
        double gainError = 0.0;
        Require(RuvOr_GainErrorGet(h, kSweepPortIds[p], &gainError));
        // A switched-off port carries the marker, so that the readers report
        // it as taking no part instead of a level it does not receive.
        PerStore().perPortGainError[0][0][p] = on ? gainError : kPortOffMark;
    }
    return SettingsApplied(tester.SetTx());
}

// Builds the sequence, loads and starts it; `started` tells the clean-up
// whether there is a transmission to stop and results to collect.
void BuildAndStart(duvedHndl& tester, const SweepRequest& r, const SweepPlan& plan, double vsgLevel,
                   unsigned seq, SweepStepIds& ids, bool& started) {
    const int h = State().mpsHandle;
    PerResultsStore& s = PerStore();
    double gainOffset[kPerPorts] = {0.0, 0.0, 0.0, 0.0};
    const double triggerLevel[kPerPorts] = {kSweepTriggerLevel, kSweepTriggerLevel,
                                            kSweepTriggerLevel, kSweepTriggerLevel};
    for (int i = 0; i < plan.testCount; ++i) {
        unsigned portEnabled[kPerPorts];
        double portLevel[kPerPorts];
        for (int p = 0; p < kPerPorts; ++p) {
            portEnabled[p] = PortBit(static_cast<unsigned>(r.dutPorts[i]), p) ? 1 : 0;
            portLevel[p] = kPortOffMark;
        }
        const RxStepForm form{seq,
                              portEnabled,
                              kStepParamA,
                              kStepParamB,
                              static_cast<unsigned>(r.segmentNumber[i]),
                              WholeMHz(tester.vsgSettings->rfFreqHz),
                              triggerLevel,
                              portLevel};
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            const double attenuation = vsgLevel - s.perPowerLevel[i][k];
            s.perVsgAttenuation[i][k] = attenuation;
            for (int p = 0; p < kPerPorts; ++p) {
                if (portEnabled[p]) portLevel[p] = PortGain(p, attenuation);
            }
            unsigned& id = ids.id[i][k];
            AddMeasuredRxStep(h, form, static_cast<unsigned>(r.packetCount[i]), &id);
            for (int p = 0; p < kPerPorts; ++p) {
                if (portEnabled[p]) {
                    Require(
                        RuvOr_SeqStepGainOffsetGet(h, seq, id, kSweepPortIds[p], &gainOffset[p]));
                    s.perPortGainError[i][k][p] = gainOffset[p];
                } else {
                    s.perPortGainError[i][k][p] = kPortOffMark;
                }
            }
        }
    }
    Require(RuvOr_SeqLoad(h, seq));
    for (int p = 0; p < kPerPorts; ++p) {
        Require(RuvOr_SeqTriggerLevelSet(h, seq, kSweepPortIds[p], triggerLevel[p]));
    }
    Require(RuvOr_SeqDualHeadTestPortSet(h, seq, RUVOR_PORT_1));
    Require(RuvOr_SeqEnter(h, seq));
    Require(RuvOr_SeqStart(h, seq));
    started = true;
}

int RunSequence(duvedHndl& tester, const SweepRequest& r, const SweepPlan& plan) {
    const int h = State().mpsHandle;
    // Only the command log is switched off: a refusal changes nothing measured.
    RuvOr_LogLevelSet(h, 0);
    const double vsgLevel = PlanVsgLevel(plan.maxLevel, plan.highestOffset);
    VsgPort(tester).rfGainDb = vsgLevel;
    Require(SettingsApplied(tester.SetTxRx()));
    Require(RuvOr_SeqReset(h));
    const unsigned seq = CreateSequence(h, RUVOR_SEQ_RX);

    FirstFailure run;
    SweepStepIds ids{};
    bool started = false;
    try {
        BuildAndStart(tester, r, plan, vsgLevel, seq, ids, started);
        run.Note(WaitForTransmission(tester));
    } catch (const ProcedureFailure& failure) {
        run.Note(failure.code);
    }
    // Whatever failed: what was played is stopped and collected, and no
    // sequence is left, VSG output off.
    StopCollectDelete(h, seq, ids, plan.testCount, r.packetCount, false, started, run);
    VsgPort(tester).port = HXV_PORT_OFF;
    run.Note(SettingsApplied(tester.SetTxRx()));
    run.Note(RuvOr_SeqReset(h));
    return run.Code();
}

int RxPer(SweepRequest request) {
    if (!State().initialised) return HXEXT_ERROR_NOT_INITIALISED;
    SweepPlan plan;
    EntryRules rules;
    rules.portMasks = true;
    const int rc = PlanSweep(request, AboveMaxPolicy::kRefuse, &plan, rules);
    if (rc != HXEXT_SUCCESS) return rc;
    duvedHndl& tester = *State().tester;
    try {
        if (plan.continuous) {
            return RunContinuous(tester, plan, static_cast<unsigned>(request.dutPorts[0]));
        }
        return RunSequence(tester, request, plan);
    } catch (const ProcedureFailure& failure) {
        return failure.code;
    }
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_MpsRxPer(
    const int* segmentNumber, const double* startPowerLevel, const double* stopPowerLevel,
    double* powerLevelStep, const int* packetCount, const int* dutPortMask, int testCount) {
    return dizevizi::ExceptionBarrier([&] {
        return dizevizi::RxPer({segmentNumber, startPowerLevel, stopPowerLevel, powerLevelStep,
                                packetCount, dutPortMask, testCount});
    });
}
