// Driver of the four-port attenuator-box hardware. The same box and detector
// as the ET, with all four channels serving instrument ports 1 to 4, and the
// box's own four-channel setup programming each sequence step; what it
// runs like the ET is in CRuvOr_BoxBase.
#pragma once

#include "drivers/box/CRuvOr_BoxBase.h"

namespace RuvOr {

class CRuvOr_MIMO : public CRuvOr_BoxBase {
public:
    // The port map of the first row that runs the MIMO driver.
    CRuvOr_MIMO();
    explicit CRuvOr_MIMO(const dizevizi::PortMap& ports);

    int Connect(const char* serialNumber, duvedHndl* tester) override;
    RUVOR_STEP_ADD_OVERRIDES

private:
    // Frequency, gap time-out and the box's four-channel setup of a step.
    int StepSetup(int freqMHz, unsigned gapUs, const double level[kEtChannels],
                  unsigned char indices[kEtChannels], double errors[kEtChannels]);
    // Step adds after the port and level selection: four channels' use and
    // levels (-999.0 for a channel that takes no part).
    int TxStepAdd(unsigned* step, const int used[kEtChannels], const double level[kEtChannels],
                  unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz, unsigned gapUs);
    int RxStepAdd(unsigned* step, const int used[kEtChannels], const double level[kEtChannels],
                  unsigned enable, unsigned packetCount, unsigned paramA, unsigned paramB,
                  unsigned segment, int freqMHz, unsigned gapUs);
};

}  // namespace RuvOr
