// One run of the sweep runner, shared by its phases (sweep_runner.cpp) and
// its sequence build (sweep_build.cpp).
#pragma once

#include <cstdint>

#include "duved.h"
#include "frame/library_timer.h"
#include "procedures/rx/sweep_form.h"
#include "procedures/rx/sweep_runner.h"
#include "procedures/rx/sweep_steps.h"

namespace dizevizi {

struct SweepRun {
    const SweepForm& form;
    const SweepRequest& request;
    const SweepPlan& plan;
    const SweepOptions& options;
    duvedHndl& tester;
    int handle;
    // A round of a run of receiver rounds: it keeps the sequence mode entered
    // at its end when nothing failed.
    bool round = false;
    unsigned seq = 0;  // 0 until the sequence is created: nothing to clean up
    SweepStepIds ids{};
    unsigned portEnabled[kPerPorts] = {};  // of the last entry built
    double gainOffset[kPerPorts] = {};     // last offsets read, per position
    int64_t totalPackets = 0;              // of every measured step
    bool started = false;
    bool captureInSequence = false;
    // Measured steps the switch could not regulate to their levels (after
    // the load), and whether there is any.
    bool unregulated[kPerMaxTests][kPerMaxSteps] = {};
    bool anyUnregulated = false;
};

// Runs `body`, timed under `label` when the form times its phases.
template <class Body>
void Phase(const SweepForm& form, const char* label, Body&& body) {
    if (form.play.timing == Timing::kTimed) {
        TimedPhase(label, body);
    } else {
        body();
    }
}

// The sequence mode is kept entered from an earlier sweep: the steps the
// form leaves out then are skipped.
bool SeqModeKept(const SweepForm& form);

// The run finds the sequence mode entered (kept by its form, or left by the
// previous round of a run of rounds): it skips the reset and the enter.
bool SetUpKept(const SweepRun& run);

// The run reads no gain offsets during the build: its form keeps the ones
// of the sweep that entered the mode. A round always reads them, since its
// levels differ from the last round's.
bool OffsetsKept(const SweepRun& run);

// Port identifier of the calls on position p.
int CallPortOf(const SweepRun& run, int p);

// Adds every planned step (and the lead steps) with its gain-offset reads.
void BuildSteps(SweepRun& run);

// Reads every offset again from the loaded sequence (not of the steps the
// switch could not regulate: it has none for them).
void ReadLoadedOffsets(SweepRun& run);

// Asks the switch, after the load, which measured steps it could not
// regulate. Ends the sweep with -113 when it could regulate none (nothing
// would be measured), or with the switch's code when it cannot say.
void FindUnregulatedSteps(SweepRun& run);

// Stores the steps found unregulated as not measured (no packets, PER
// 100 %), after the counters are stored; true when there was any.
bool MarkUnregulatedSteps(const SweepRun& run);

}  // namespace dizevizi
