#include "procedures/rx/sweep_runner.h"

#include "DIzevIzi.h"
#include "frame/library_state.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/rx/sweep_run.h"
#include "procedures/rx/sweep_waits.h"
#include "procedures/tx/tx_capture.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {
namespace {

using namespace RuvOr;

// Holds the VSG output on the one planned step, a gain on each of the
// form's continuous positions; the others take no part and get no call.
int RunContinuous(const SweepForm& f, duvedHndl& tester, const SweepPlan& plan, int dutPorts0) {
    const int h = State().mpsHandle;
    const bool kept = SeqModeKept(f);
    // A form that joins an entered sequence mode reads no gain errors while
    // it is entered and reports the last ones it read.
    double readNow[kPerPorts] = {0.0, 0.0, 0.0, 0.0};
    double* read = f.play.seqMode == SeqMode::kJoinEntered ? RxState().etGainError : readNow;
    double* gainError = PerStore().perPortGainError[0][0];
    const double attenuation =
        StartContinuousOutput(tester, PlanVsgLevel(plan.maxLevel, plan.highestOffset));
    const unsigned positions = f.steps.positionsOf(dutPorts0);
    for (int p = 0; p < kPerPorts; ++p) {
        const bool on = p < f.planning.continuousPositions && PortBit(positions, p);
        if (p < f.planning.continuousPositions && !kept) {
            const double gain = on ? PortGain(p, attenuation) : kPortOffMark;
            if (RuvOr_GainSet(h, kSweepPortIds[p], gain) != 0) return HXEXT_ERROR_PORT_ATTENUATION;
            Require(RuvOr_GainErrorGet(h, kSweepPortIds[p], &read[p]));
        }
        // A switched-off position carries the marker: the readers must not
        // report a level at a port that receives nothing.
        gainError[p] = on ? read[p] : kPortOffMark;
    }
    return SettingsApplied(tester.SetTx());
}

void SetTestPort(SweepRun& run) {
    const SweepForm& f = run.form;
    const int h = run.handle;
    const bool kept = SetUpKept(run);
    if (f.play.testPort != TestPort::kVsgThenEntry) {
        const int port =
            f.play.testPort == TestPort::kFirstPort ? RUVOR_PORT_1 : VsgPort(run.tester).port;
        Require(RuvOr_SeqDualHeadTestPortSet(h, run.seq, port));
        if (!kept) Require(RuvOr_SeqEnter(h, run.seq));
        return;
    }
    if (!kept) {
        Phase(f, "RuvOr_SeqEnter RX", [&] {
            Require(RuvOr_SeqEnter(h, run.seq));
            if (f.play.seqMode == SeqMode::kKeptEntered) State().rxSeqEntered = true;
        });
    }
    Phase(f, "RuvOr_SeqDualHeadTestPortSet",
          [&] { Require(RuvOr_SeqDualHeadTestPortSet(h, run.seq, VsgPort(run.tester).port)); });
    // A TX capture may run inside the receive sequence (debug switch).
    if (State().dbgVsaSeqInVsgSeq != 0) {
        Require(InitiateCapture());
        run.captureInSequence = true;
    }
    Phase(f, "RuvOr_SeqDualHeadTestPortSet",
          [&] { Require(RuvOr_SeqDualHeadTestPortSet(h, run.seq, run.request.dutPorts[0])); });
}

// Everything up to the start of the sequence; a failure throws its code.
void BuildAndStart(SweepRun& run) {
    const SweepForm& f = run.form;
    const int h = run.handle;
    if (f.steps.levels != LevelControl::kByDriver) {
        Phase(f, "SetTxRx for VSG rfGainDb", [&] {
            VsgPort(run.tester).rfGainDb =
                f.steps.levels == LevelControl::kPortGains
                    ? PlanVsgLevel(run.plan.maxLevel, run.plan.highestOffset)
                    : run.plan.maxLevel;
            Require(SettingsApplied(run.tester.SetTxRx()));
        });
    }
    if (!SetUpKept(run)) Phase(f, "RuvOr_SeqReset", [&] { Require(RuvOr_SeqReset(h)); });
    Phase(f, "RuvOr_SeqCreate", [&] {
        run.seq = CreateSequence(h, run.options.freeRunning ? kSeqFreeRunning : RUVOR_SEQ_RX);
    });
    if (f.play.wait == WaitKind::kPollsOrLeftPlaying)
        RxState().etSeqHandle = static_cast<int>(run.seq);
    Phase(f, "Build Sequence by RuvOr_SeqStepAddRxMultiPort", [&] { BuildSteps(run); });
    Phase(f, "RuvOr_SeqLoad RX", [&] { Require(RuvOr_SeqLoad(h, run.seq)); });
    FindUnregulatedSteps(run);
    if (f.reads.offsets == OffsetReads::kEachEnabledThenAll) ReadLoadedOffsets(run);
    Phase(f, "RuvOr_SeqTriggerLevelSet RX", [&] {
        for (int p = 0; p < kPerPorts; ++p) {
            if (f.reads.triggers != TriggerOn::kEveryPosition && !run.portEnabled[p]) continue;
            Require(
                RuvOr_SeqTriggerLevelSet(h, run.seq, CallPortOf(run, p), run.options.triggerLevel));
            double* levelMin = run.options.triggerLevelMin;
            if (levelMin != nullptr) Require(RuvOr_TriggerLevelMinGet(h, levelMin));
        }
    });
    SetTestPort(run);
    Phase(f, "RuvOr_SeqStart RX", [&] { Require(RuvOr_SeqStart(h, run.seq)); });
    run.started = true;
}

// Whatever failed: what was played is stopped and collected, the sequence
// deleted and, unless the form or a run of rounds keeps it, the sequence
// mode left. True when it left the mode.
bool CleanUp(SweepRun& run, bool playFailed, FirstFailure& result) {
    const SweepForm& f = run.form;
    const int h = run.handle;
    // After a failed set-up the mode is left in any case, so that the next
    // sweep starts from a reset switch.
    bool leave = f.play.seqMode != SeqMode::kKeptEntered || !SeqModeKept(f) || playFailed;
    if (run.captureInSequence) result.Note(FinishCapture());
    if (run.started) {
        Phase(f, "RuvOr_SeqStop RX", [&] { result.Note(RuvOr_SeqStop(h, run.seq)); });
        Phase(f, "RuvOr_SeqResultXXXGet", [&] {
            result.Note(CollectResults(h, run.seq, run.ids, run.plan.testCount,
                                       run.request.packetCount, f.reads.reader.withPowers));
        });
    }
    Phase(f, "RuvOr_SeqDelete RX", [&] { result.Note(RuvOr_SeqDelete(h, run.seq)); });
    if (f.steps.levels == LevelControl::kPortGains) {
        VsgPort(run.tester).port = HXV_PORT_OFF;
        result.Note(SettingsApplied(run.tester.SetTxRx()));
    }
    // A round keeps the mode unless anything of it failed: the next round
    // then starts from a reset switch, as the next sweep would.
    if (run.round) leave = playFailed || result.Failed();
    if (!leave) return false;
    if (f.play.seqMode != SeqMode::kFresh) {
        Phase(f, "RuvOr_SeqExit RX", [&] { result.Note(RuvOr_SeqExit(h, run.seq)); });
        // The sequence mode is left, whatever the exit answered.
        State().rxSeqEntered = false;
    }
    Phase(f, "RuvOr_SeqReset RX", [&] { result.Note(RuvOr_SeqReset(h)); });
    return true;
}

// What a round leaves for the next one and for the run's end: the mode
// entered, or (after a failure) nothing, so that the next round resets and
// enters afresh and the box drivers forget the settings they memorised.
void NoteRoundEnd(const SweepRun& run, bool entered) {
    RxRounds& rounds = State().rounds;
    rounds.entered = entered;
    if (entered) {
        rounds.exitAtEnd = run.form.play.seqMode != SeqMode::kFresh;
        rounds.seq = run.seq;
    } else {
        // Not looked at: switching a memo off sends nothing and cannot fail.
        RuvOr_SeqSettingsMemoSet(run.handle, 0);
    }
}

// The wait of the fixed form: 600 polls 50 ms apart, or, in a run of
// rounds, polls of its period within the same 30 s.
int WaitForEnd(const SweepRun& run) {
    if (!run.round) return WaitForTransmission(run.tester, kTxDonePolls, kTxDonePollMs);
    const unsigned long pollMs = State().rounds.pollMs;
    return WaitForTransmission(run.tester, static_cast<int>(kTxDoneWaitMs / pollMs), pollMs);
}

// Inside a run of rounds only a sequence that plays to its end is a round:
// a continuous output or a sequence left playing would hold the switch past
// the call.
bool PlaysAsRound(const SweepForm& f, const SweepRequest& request, const SweepOptions& options) {
    if (options.freeRunning && f.play.wait == WaitKind::kPollsOrLeftPlaying) return false;
    // The plan's checks come later; a missing count is refused there.
    const bool continuous = f.planning.continuousPositions > 0 && request.testCount >= 1 &&
                            request.packetCount != nullptr && request.packetCount[0] == 0;
    return !continuous;
}

int RunSequence(SweepRun& run) {
    FirstFailure result;
    bool playFailed = false;
    // Not looked at: switching a memo on sends nothing and cannot fail.
    if (run.round) RuvOr_SeqSettingsMemoSet(run.handle, 1);
    try {
        BuildAndStart(run);
        const bool freeRunning = run.options.freeRunning;
        switch (run.form.play.wait) {
            case WaitKind::kPollsOrLeftPlaying:
                if (freeRunning)
                    return run.anyUnregulated ? HXEXT_ERROR_STEPS_UNREGULATED : HXEXT_SUCCESS;
                [[fallthrough]];
            case WaitKind::kPolls:
                result.Note(WaitForEnd(run));
                break;
            case WaitKind::kPacketBudget: {
                const int waited = WaitWithinBudget(run.tester, run.totalPackets);
                // The free-running form plays until it is stopped: its budget
                // running out is the end it was made for.
                if (!freeRunning) result.Note(waited);
                break;
            }
        }
    } catch (const ProcedureFailure& failure) {
        result.Note(failure.code);
        playFailed = true;
    }
    // Nothing was created: nothing to clean up.
    const bool left = run.seq == 0 || CleanUp(run, playFailed, result);
    if (run.round) NoteRoundEnd(run, !left && !result.Failed());
    if (run.started && MarkUnregulatedSteps(run)) result.Note(HXEXT_ERROR_STEPS_UNREGULATED);
    return result.Code();
}

}  // namespace

int RunSweep(const SweepForm& form, SweepRequest request, const SweepOptions& options) {
    LibraryState& st = State();
    if (!st.initialised) return HXEXT_ERROR_NOT_INITIALISED;
    if (st.rounds.open && !PlaysAsRound(form, request, options)) return HXEXT_ERROR_ROUNDS_OPEN;
    SweepPlan plan;
    int planned = HXEXT_SUCCESS;
    Phase(form, "PowerLevel parsing", [&] {
        EntryRules rules;
        rules.portMasks = form.planning.entries == EntryPorts::kMasks;
        rules.triggerLevel = options.triggerLevel;
        planned = PlanSweep(request, form.planning.aboveMax, &plan, rules);
        // Only the command log is switched off: a refusal changes nothing
        // measured. A continuous output plays no sequence to log.
        const bool continuous = plan.continuous && form.planning.continuousPositions > 0;
        if (planned == HXEXT_SUCCESS && !continuous) RuvOr_LogLevelSet(st.mpsHandle, 0);
    });
    if (planned != HXEXT_SUCCESS) return planned;
    duvedHndl& tester = *st.tester;
    if (plan.continuous && form.planning.continuousPositions > 0) {
        return RunContinuous(form, tester, plan, request.dutPorts[0]);
    }
    SweepRun run{form, request, plan, options, tester, st.mpsHandle, st.rounds.open};
    const int ran = RunSequence(run);
    if (ran != HXEXT_SUCCESS) return ran;
    return plan.aboveModelMax ? HXEXT_ERROR_LEVEL_TOO_HIGH : HXEXT_SUCCESS;
}

}  // namespace dizevizi
