// Driver of the ET switch: a Z21 attenuator box with four channels and a
// power detector of the same serial. Tester port RUVOR_PORT_1 runs through
// Z21 channel 0, RUVOR_PORT_2 through channel 3.
#pragma once

#include <functional>

#include "drivers/box/CRuvOr_BoxBase.h"

namespace RuvOr {

class CRuvOr_ET : public CRuvOr_BoxBase {
public:
    // The port map of the first row that runs the ET driver.
    CRuvOr_ET();
    explicit CRuvOr_ET(const dizevizi::PortMap& ports);

    int Connect(const char* serialNumber, duvedHndl* tester) override;
    RUVOR_STEP_ADD_OVERRIDES
    // From the valid column of the step's row of the power regulation.
    int SeqStepRegulatedGet(unsigned seq, unsigned step, int* regulated) override;

    // Channels taking part in a step and the level of each.
    struct StepPorts {
        int used[kEtChannels] = {0, 0, 0, 0};
        double level[kEtChannels] = {kEtPortOff, kEtPortOff, kEtPortOff, kEtPortOff};
    };

private:
    bool MultiPortSelect(const unsigned portEnable[4], const double levelDbm[4], StepPorts* sel);
    int StepAdd(const StepPorts& sel, unsigned* stepNumber, int seqType, int freqMHz,
                unsigned gapUs, unsigned d, const std::function<void()>& write);
    int TxStepAdd(const StepPorts& sel, unsigned* stepNumber, unsigned a, unsigned b, unsigned c,
                  unsigned d, int freqMHz, unsigned gapUs);
    int RxStepAdd(const StepPorts& sel, unsigned* stepNumber, unsigned enable, unsigned packetCount,
                  unsigned paramA, unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs);
};

}  // namespace RuvOr
