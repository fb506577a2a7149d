// Steps of a sweep the switch could not regulate to their levels: they are
// played with the others, but what they measure is not at the level planned,
// so they are stored as not measured and the sweep says so.
#include "procedures/rx/sweep_run.h"
#include "switch/ruvor_flat.h"

namespace dizevizi {

void FindUnregulatedSteps(SweepRun& run) {
    const PerResultsStore& s = PerStore();
    bool anyRegulated = false;
    for (int i = 0; i < run.plan.testCount; ++i) {
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            int regulated = 1;
            Require(RuvOr::RuvOr_SeqStepRegulatedGet(run.handle, run.seq, run.ids.id[i][k],
                                                     &regulated));
            run.unregulated[i][k] = regulated == 0;
            run.anyUnregulated = run.anyUnregulated || regulated == 0;
            anyRegulated = anyRegulated || regulated != 0;
        }
    }
    if (!anyRegulated && run.anyUnregulated) Fail(RuvOr::RUVOR_ERROR_MW_TABLE);
}

bool MarkUnregulatedSteps(const SweepRun& run) {
    if (!run.anyUnregulated) return false;
    PerResultsStore& s = PerStore();
    for (int i = 0; i < run.plan.testCount; ++i) {
        for (int k = 0; k < s.perStepCount[i]; ++k) {
            if (!run.unregulated[i][k]) continue;
            s.perPacketsSent[i][k] = 0;
            s.perPacketsReceived[i][k] = 0;
            s.perRate[i][k] = PerRate(0, 0);
        }
    }
    return true;
}

}  // namespace dizevizi
