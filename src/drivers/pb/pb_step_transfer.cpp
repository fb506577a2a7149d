// Transfer of the PB step tables to the instrument and of the receive
// results back, through the shared sequencer-table transfer.
#include <array>

#include "channel/step_data_download.h"
#include "drivers/pb/PB_HwControl.h"

namespace RuvOr {

static_assert(kPbStepTableRecords == PB_MAX_STEPS, "the PB sequencer holds 128 steps");

namespace {

template <class T>
std::array<StepRecord, PB_MAX_STEPS> ToTable(const T (&typed)[PB_MAX_STEPS]) {
    std::array<StepRecord, PB_MAX_STEPS> table;
    for (int i = 0; i < PB_MAX_STEPS; ++i) table[i] = typed[i].bytes;
    return table;
}

}  // namespace

int PB_HwControl::StepTableDownload() {
    const std::array<StepRecord, PB_MAX_STEPS> table =
        seqType == PB_SEQ_TX ? ToTable(txSteps) : ToTable(rxSteps);
    return StepDataDownload(channel, table.data(), static_cast<unsigned>(stepCount),
                            static_cast<unsigned>(seqType), DownloadVariant::Pb, 0);
}

int PB_HwControl::StepResultsRead() {
    std::array<StepRecord, PB_MAX_STEPS> table{};
    const int rc = StepResultReadBack(channel, table.data(), DownloadVariant::Pb, 0,
                                      static_cast<unsigned>(stepCount));
    for (int i = 0; i < PB_MAX_STEPS; ++i) results[i].bytes = table[i];
    return rc;
}

}  // namespace RuvOr
