// The sequence build of the sweep runner: every planned step, the lead
// steps, and the gain offsets the switch reports for them.
#include "frame/library_state.h"
#include "procedures/rx/rx_sweep_state.h"
#include "procedures/rx/sweep_run.h"
#include "procedures/rx/sweep_waits.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

using namespace RuvOr;

bool SeqModeKept(const SweepForm& form) {
    switch (form.play.seqMode) {
        case SeqMode::kJoinEntered:
            return State().rxSeqEntered;
        case SeqMode::kKeptEntered:
            return State().keepSeqMode && State().rxSeqEntered;
        case SeqMode::kFresh:
            break;
    }
    return false;
}

bool SetUpKept(const SweepRun& run) {
    return SeqModeKept(run.form) || (run.round && State().rounds.entered);
}

bool OffsetsKept(const SweepRun& run) {
    return !run.round && SeqModeKept(run.form);
}

int CallPortOf(const SweepRun& run, int p) {
    switch (run.form.steps.callPort) {
        case CallPort::kFirstEntry:
            return run.request.dutPorts[0];
        case CallPort::kFirstPort:
            return RUVOR_PORT_1;
        case CallPort::kOfPosition:
            break;
    }
    return kSweepPortIds[p];
}

namespace {

bool LeadStepPlayed(const SweepRun& run) {
    switch (run.form.steps.lead) {
        case LeadStep::kAlways:
            return true;
        case LeadStep::kCompletedOnly:
            return !run.options.freeRunning;
        case LeadStep::kNone:
            break;
    }
    return false;
}

// The per-position levels of step k of entry i, and its VSG attenuation
// where the form stores one; `vsgLevel` is the run's level for port gains.
void SetStepLevels(const SweepRun& run, int i, int k, double vsgLevel, double* levels) {
    PerResultsStore& s = PerStore();
    const double target = s.perPowerLevel[i][k];
    const LevelControl control = run.form.steps.levels;
    double attenuation = 0.0;
    if (control == LevelControl::kPortGains) attenuation = vsgLevel - target;
    if (control != LevelControl::kByDriver) s.perVsgAttenuation[i][k] = attenuation;
    for (int p = 0; p < kPerPorts; ++p) {
        if (control == LevelControl::kByDriver) {
            // The driver sets the box so that each port gets its level: the
            // port's offset is part of it, as the reader reports it.
            levels[p] = target + s.dutPortPowerLevelOffset[p];
        } else if (!run.portEnabled[p]) {
            levels[p] = kPortOffMark;
        } else {
            levels[p] = control == LevelControl::kPortGains ? PortGain(p, attenuation) : target;
        }
    }
}

// The gain errors of a step just added, as its form reads them.
void ReadBuildOffsets(SweepRun& run, unsigned id, double* errors) {
    const SweepForm& f = run.form;
    const bool read = !OffsetsKept(run);
    if (f.reads.offsets == OffsetReads::kOncePerStep) {
        double& offset = RxState().pbGainOffset;
        if (read) {
            const int port = CallPortOf(run, 0);
            Require(RuvOr_SeqStepGainOffsetGet(run.handle, run.seq, id, port, &offset));
        }
        for (int p = 0; p < kPerPorts; ++p) errors[p] = offset;
        return;
    }
    for (int p = 0; p < kPerPorts; ++p) {
        if (!run.portEnabled[p]) {
            errors[p] = kPortOffMark;
            continue;
        }
        if (read) {
            const int rc = RuvOr_SeqStepGainOffsetGet(run.handle, run.seq, id, CallPortOf(run, p),
                                                      &run.gainOffset[p]);
            // Before the load the switch may have no regulation table yet
            // and refuse; safe to ignore where every offset is read again,
            // and checked, once the sequence is loaded.
            if (f.reads.offsets == OffsetReads::kEachEnabled) Require(rc);
        }
        errors[p] = run.gainOffset[p];
    }
}

}  // namespace

void BuildSteps(SweepRun& run) {
    PerResultsStore& s = PerStore();
    const SweepRequest& r = run.request;
    const bool completed = !run.options.freeRunning;
    const double t = run.options.triggerLevel;
    const double triggerLevel[kPerPorts] = {t, t, t, t};
    const double vsgLevel = PlanVsgLevel(run.plan.maxLevel, run.plan.highestOffset);
    const int freqMHz = WholeMHz(run.tester.vsgSettings->rfFreqHz);
    run.totalPackets = 0;
    for (int i = 0; i < run.plan.testCount; ++i) {
        const unsigned positions = run.form.steps.positionsOf(r.dutPorts[i]);
        for (int p = 0; p < kPerPorts; ++p) run.portEnabled[p] = PortBit(positions, p) ? 1 : 0;
        double levels[kPerPorts];
        const RxStepForm form{run.seq,
                              run.portEnabled,
                              completed ? kStepParamA : 0,
                              completed ? kStepParamB : 0,
                              static_cast<unsigned>(r.segmentNumber[i]),
                              freqMHz,
                              triggerLevel,
                              levels};
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            SetStepLevels(run, i, k, vsgLevel, levels);
            if (k == 0 && LeadStepPlayed(run)) {
                // The lead step is played like any other: a refused one
                // means the sequence is not the one planned.
                unsigned scratch = 0;
                if (AddRxStep(run.handle, form, kLeadStepPackets, &scratch) != 0)
                    Fail(HXEXT_ERROR_STEP_ADD);
            }
            unsigned& id = run.ids.id[i][k];
            AddMeasuredRxStep(run.handle, form, static_cast<unsigned>(r.packetCount[i]), &id);
            run.totalPackets += r.packetCount[i];
            ReadBuildOffsets(run, id, s.perPortGainError[i][k]);
        }
    }
}

void ReadLoadedOffsets(SweepRun& run) {
    PerResultsStore& s = PerStore();
    for (int i = 0; i < run.plan.testCount; ++i) {
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            if (run.unregulated[i][k]) continue;
            for (int p = 0; p < kPerPorts; ++p) {
                Require(RuvOr_SeqStepGainOffsetGet(run.handle, run.seq, run.ids.id[i][k],
                                                   CallPortOf(run, p), &run.gainOffset[p]));
                s.perPortGainError[i][k][p] = run.gainOffset[p];
            }
        }
    }
}

}  // namespace dizevizi
