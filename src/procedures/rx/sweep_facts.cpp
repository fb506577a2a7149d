// HXEXT_RxSweepFact: the limits and timing of each receiver sweep, read from
// its form, the results store's limits, the waits and the model table, so
// that a caller splitting a plan never restates them.
#include <algorithm>

#include "DIzevIzi.h"
#include "models/model_table.h"
#include "procedures/rx/per_results_store.h"
#include "procedures/rx/rx_sweep_forms.h"
#include "procedures/rx/sweep_waits.h"

namespace dizevizi {
namespace {

const SweepForm* FormOf(int sweep) {
    switch (sweep) {
        case HXEXT_RX_SWEEP_GENERIC:
            return &kRxPerForm;
        case HXEXT_RX_SWEEP_PB:
            return &kRxPerPbForm;
        case HXEXT_RX_SWEEP_ET:
            return &kRxPerEtForm;
        default:
            return nullptr;
    }
}

// The fewest sequence steps among the switches whose plans run with the
// sweep; the results store's limit when no switch with a sequencer does.
int SequenceStepsOf(int sweep) {
    int steps = kPerMaxTotalSteps;
    for (const ModelRow& row : kModels)
        if (row.rxSweep == sweep && row.sequenceSteps > 0)
            steps = std::min(steps, row.sequenceSteps);
    return steps;
}

int FactOf(int sweep, const SweepForm& form, int fact) {
    const bool budget = form.play.wait == WaitKind::kPacketBudget;
    switch (fact) {
        case HXEXT_RX_FACT_MAX_ENTRIES:
            return kPerMaxTests;
        case HXEXT_RX_FACT_MAX_ENTRY_STEPS:
            return kPerMaxSteps;
        case HXEXT_RX_FACT_MAX_STEPS:
            return kPerMaxTotalSteps;
        case HXEXT_RX_FACT_SEQUENCE_STEPS:
            return SequenceStepsOf(sweep);
        case HXEXT_RX_FACT_LEAD_PACKETS:
            return form.steps.lead == LeadStep::kNone ? 0 : static_cast<int>(kLeadStepPackets);
        case HXEXT_RX_FACT_ONE_PORT:
            return form.steps.callPort == CallPort::kFirstEntry ||
                   form.play.testPort == TestPort::kVsgThenEntry;
        case HXEXT_RX_FACT_KEEPS_SEQUENCE_MODE:
            return form.play.seqMode == SeqMode::kKeptEntered;
        case HXEXT_RX_FACT_WAIT_POLLS:
            return budget ? 0 : kTxDonePolls;
        case HXEXT_RX_FACT_POLL_SLEEP_MS:
            return static_cast<int>(budget ? kBudgetSleepMs : kTxDonePollMs);
        case HXEXT_RX_FACT_BUDGET_MS_PER_PACKET:
            return budget ? static_cast<int>(kBudgetMsPerPacket) : 0;
        case HXEXT_RX_FACT_BUDGET_MS_PER_POLL:
            return budget ? static_cast<int>(kBudgetMsPerPoll) : 0;
        case HXEXT_RX_FACT_ROUND_POLL_MS_MIN:
            return kRoundPollMsMin;
        case HXEXT_RX_FACT_ROUND_POLL_MS_MAX:
            return kRoundPollMsMax;
        case HXEXT_RX_FACT_ROUND_WAIT_MS:
            return budget ? 0 : static_cast<int>(kTxDoneWaitMs);
        default:
            return RUVOR_ERROR_INVALID_ARGUMENT;
    }
}

}  // namespace
}  // namespace dizevizi

extern "C" DIZEVIZI_API int DIZEVIZI_CALL HXEXT_RxSweepFact(int sweep, int fact) {
    const dizevizi::SweepForm* form = dizevizi::FormOf(sweep);
    if (form == nullptr) return RUVOR_ERROR_INVALID_ARGUMENT;
    return dizevizi::FactOf(sweep, *form, fact);
}
