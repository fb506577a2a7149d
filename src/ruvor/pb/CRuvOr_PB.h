// Driver of the PB switch: a single instrument port behind which the
// firmware switches the DUT ports and plays whole sequences by itself.
#pragma once

#include "ruvor/CRuvOr.h"
#include "ruvor/pb/PB_HwControl.h"

namespace RuvOr {

// The public step adds come in two forms, one port identifier or arrays of four entries.
// StepPortSingle and StepPortMulti turn either form into one StepPort, so the checks and the table
// fill behind them exist once and need no array handling.
class CRuvOr_PB : public CRuvOr {
public:
    CRuvOr_PB();

    int Connect(const char* serialNumber, duvedHndl* tester) override;
    int GainSet(int port, double gainDb) override;
    int GainGet(int port, double* gainDb) override;
    int GainErrorGet(int port, double* errorDb) override;
    int VsaAmplSet(int port, double levelDbm, double* residualDb) override;
    int VsaAmplGet(int port, double* levelDbm) override;
    int VsaAmplOffsetGet(int port, double* offsetDb) override;
    int TriggerLevelMinGet(double* levelDbm) override;
    int TriggerCalFactorGet(double* factor) override;
    int VsgAmplSet(int port, double levelDbm, double* residualDb) override;
    int VsgAmplGet(int port, double* levelDbm) override;
    int VsgAmplOffsetGet(int port, double* offsetDb) override;
    // The wave file name is a non-const char pointer, so a string literal cannot be passed for it;
    // the command file name has no such limit.
    int VsgWaveLoad(char* waveFileName, const char* commandFileName) override;
    int VsgSegmentPlay(unsigned segment, int count) override;
    int VsgSegmentStop() override;
    int SeqReset() override;
    int SeqCreate(unsigned* seq, unsigned seqType) override;
    int SeqDelete(unsigned seq) override;
    // The trigger level and the level are neighbours of the same type, so the compiler does not
    // notice when a caller swaps them.
    int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                     unsigned d, int freqMHz, unsigned gapUs, double triggerLevelDbm,
                     double levelDbm) override;
    // The array sizes in the parameter list are not enforced by the language: each argument
    // arrives as a plain pointer, and the caller must supply four entries.
    int SeqStepAddTxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                              unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                              unsigned gapUs, const double triggerLevelDbm[4],
                              const double levelDbm[4]) override;
    int SeqStepAddRx(unsigned seq, unsigned* step, int port, unsigned enable, unsigned packetCount,
                     unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                     unsigned gapUs, double triggerLevelDbm, double levelDbm) override;
    int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                              unsigned enable, unsigned packetCount, unsigned paramA,
                              unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                              const double triggerLevelDbm[4], const double levelDbm[4]) override;
    // A result of -104 here means that the instrument rejected the step table; the same number
    // also stands for a failed creation, so it must be read together with the operation that
    // returned it.
    int SeqLoad(unsigned seq) override;
    int SeqEnter(unsigned seq) override;
    int SeqExit(unsigned seq) override;
    int SeqEnteredGet(unsigned seq) override;
    int SeqDualHeadTestPortSet(unsigned seq, int port) override;
    int SeqTriggerLevelSet(unsigned seq, int port, double triggerLevelDbm) override;
    int SeqStart(unsigned seq) override;
    int SeqStop(unsigned seq) override;
    int SeqRunningGet(unsigned seq) override;
    int SeqStepCountGet(unsigned seq, unsigned* count) override;
    int SeqTotalCaptureTimeGet(unsigned seq, unsigned* totalUs) override;
    int SeqStepGainOffsetGet(unsigned seq, unsigned step, int port, double* gainOffsetDb) override;
    int SeqResultSentGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultReceivedGet(unsigned seq, unsigned step, unsigned* count) override;
    int SeqResultPowerGet(unsigned seq, unsigned step, double* first, double* second) override;
    int SeqDataGet(unsigned seq, void* buffer, int bufferSize) override;
    int LoopbackEnable() override;
    int TxMarkerModeSet(unsigned mode) override;
    int SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value) override;
    int PortIndexGet(int port) override;

    // Held by value, so it lives exactly as long as the driver. It is public, so its state can
    // also change without a call to the methods above.
    PB_HwControl hw;

private:
    // RUVOR_NOT_SUPPORTED is 100 while the error codes are negative, so a caller that tests only
    // for results below zero takes an unsupported operation for a success.
    int NotSupported();
    // Shared bodies of operations that behave alike.
    int GainQuery(int port, double* out);
    // No argument tells VSA from VSG, so operations that share this body cannot be told apart in
    // it.
    int AmplOffsetQuery(int port, double* out);

    // Step adds: the port/level choice, the common start and the table fill.
    struct StepPort {
        // Tells an unselected port from a selected one. The level cannot do that, because its
        // default of 0.0 dBm is also an ordinary level.
        bool inUse = false;
        double levelDbm = 0.0;
    };
    int StepPortSingle(int port, double levelDbm, StepPort* out);
    int StepPortMulti(const unsigned portEnable[4], const double levelDbm[4], StepPort* out);
    // The later step helpers get neither frequency nor gap time, so whatever depends on these two
    // has to be settled here.
    int StepAddStart(int freqMHz, unsigned gapUs);
    int StepAddCheck(unsigned* step, const StepPort& port, int seqType);
    int StepAddReserve(const char* initCommand);
    // Takes the step number by value, so the number must be assigned before the levels are
    // entered.
    int StepAddLevels(unsigned step, const StepPort& port, const char* freqCommand,
                      const char* ampCommand);
    int StepAddTx(unsigned* step, const StepPort& port, unsigned a, unsigned b, unsigned c,
                  unsigned d);
    // The receive record has 15 bits for the packet count, 11 for parameter B and 5 for the
    // segment; PbRxStepEncode cuts larger values without an error.
    int StepAddRx(unsigned* step, const StepPort& port, unsigned enable, unsigned packetCount,
                  unsigned paramA, unsigned paramB, unsigned segment);
    // Connected check, then the result fields of step 1..128 (else -100 stored).
    int ResultFields(unsigned step, PbStepResultFields* fields);
};

}  // namespace RuvOr
