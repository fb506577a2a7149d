// Driver of the PB switch: a single instrument port behind which the
// firmware switches the DUT ports and plays whole sequences by itself.
#pragma once

#include "driver_base/CRuvOr.h"
#include "drivers/pb/PB_HwControl.h"

namespace RuvOr {

class CRuvOr_PB : public CRuvOr {
public:
    // The port map of the first row that runs the PB driver.
    CRuvOr_PB();
    explicit CRuvOr_PB(const dizevizi::PortMap& ports);

    int Connect(const char* serialNumber, duvedHndl* tester) override;
    RUVOR_PORT_LEVEL_OVERRIDES
    RUVOR_SEQUENCE_OVERRIDES
    RUVOR_STEP_ADD_OVERRIDES
    int TriggerLevelMinGet(double* levelDbm) override;
    int TriggerCalFactorGet(double* factor) override;
    int LoopbackEnable() override;
    int TxMarkerModeSet(unsigned mode) override;
    // From the middleware's power regulation table fetched at load time.
    int SeqStepRegulatedGet(unsigned seq, unsigned step, int* regulated) override;

    PB_HwControl hw;

private:
    int NotSupported();
    // Shared bodies of operations that behave alike.
    int GainQuery(int port, double* out);
    int AmplOffsetQuery(int port, double* out);

    // Step adds: the port/level choice, the common start and the table fill.
    struct StepPort {
        bool inUse = false;
        double levelDbm = 0.0;
    };
    int StepPortSingle(int port, double levelDbm, StepPort* out);
    int StepPortMulti(const unsigned portEnable[4], const double levelDbm[4], StepPort* out);
    int StepAddStart(int freqMHz, unsigned gapUs);
    int StepAddCheck(unsigned* step, const StepPort& port, int seqType);
    int StepAddReserve(const char* initCommand);
    int StepAddLevels(unsigned step, const StepPort& port, const char* freqCommand,
                      const char* ampCommand);
    int StepAddTx(unsigned* step, const StepPort& port, unsigned a, unsigned b, unsigned c,
                  unsigned d);
    int StepAddRx(unsigned* step, const StepPort& port, unsigned enable, unsigned packetCount,
                  unsigned paramA, unsigned paramB, unsigned segment);
    // Connected check, then the result fields of step 1..128 (else -100 stored).
    int ResultFields(unsigned step, PbStepResultFields* fields);
};

}  // namespace RuvOr
