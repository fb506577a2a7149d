// Transfer of the ET/MIMO step table to the sequencer and of the receive
// results back, through the channel's hex-text download.
#include "channel/step_data_download.h"
#include "drivers/box/ET_HwControl.h"

namespace RuvOr {

static_assert(kEtStepTableRecords == kEtStepCount, "one download record per sequence step");

int ET_HwControl::StepTableDownload() {
    return StepDataDownload(channel, steps, static_cast<unsigned>(stepCount),
                            static_cast<unsigned>(seqType), DownloadVariant::EtMimo,
                            static_cast<int>(pdId));
}

int ET_HwControl::StepResultsRead() {
    return StepResultReadBack(channel, results, DownloadVariant::EtMimo, static_cast<int>(abId),
                              static_cast<unsigned>(stepCount));
}

}  // namespace RuvOr
