// The one receiver sweep runner: plans a sweep, holds its continuous output
// or builds, plays and collects its sequence, as its SweepForm describes.
// A failing step throws its code to the exported function's barrier.
#pragma once

#include "procedures/rx/sweep_form.h"
#include "procedures/rx/sweep_plan.h"

namespace dizevizi {

// The caller's choices beyond the entries.
struct SweepOptions {
    double triggerLevel;
    double* triggerLevelMin;  // may be null: the lowest trigger level is not asked for
    bool freeRunning;
};

// 4 when the library is not initialised, the plan's codes, or the run's
// first failure; 19 after a sequence that ran above the model's maximum
// under the warning policy.
int RunSweep(const SweepForm& form, SweepRequest request, const SweepOptions& options);

}  // namespace dizevizi
