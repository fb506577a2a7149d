// Driver of the four-port attenuator-box hardware. The same box and detector
// as the ET, with all four channels serving instrument ports 1 to 4, and the
// box's own four-channel setup programming each sequence step. The ET's
// operations are shared through et_driver_ops.h and et_sequence_ops.h.
#pragma once

#include "ruvor/CRuvOr.h"
#include "ruvor/et/ET_HwControl.h"

namespace RuvOr {

// Implements CRuvOr directly and carries its own hardware record, so an operation added to the
// interface has to be declared here as well. NewDriver picks this class for a valid model that is
// neither PB nor ET.
class CRuvOr_MIMO : public CRuvOr {
public:
    CRuvOr_MIMO() = default;

    // Runs EtConnect on hw with the name "MIMO" and the message for a missing MIMO model.
    int Connect(const char* serialNumber, duvedHndl* tester) override;
    int FreqSet(int port, double freqMHz) override;
    int FreqGet(int port, double* freqMHz) override;
    int GainSet(int port, double gainDb) override;
    int GainGet(int port, double* gainDb) override;
    int GainErrorGet(int port, double* errorDb) override;
    int VsaAmplSet(int port, double levelDbm, double* residualDb) override;
    int VsaAmplGet(int port, double* levelDbm) override;
    int VsaAmplOffsetGet(int port, double* offsetDb) override;
    // Both times are unsigned, so swapping the poll interval and the timeout still compiles.
    int VsaCaptureWait(unsigned pollMs, unsigned timeoutMs) override;
    int TriggerLevelMinGet(double* levelDbm) override;
    int TriggerCalFactorSet(double factor) override;
    int TriggerCalFactorGet(double* factor) override;
    int VsgAmplSet(int port, double levelDbm, double* residualDb) override;
    int VsgAmplGet(int port, double* levelDbm) override;
    int VsgAmplOffsetGet(int port, double* offsetDb) override;
    int VsgTransmitWait(unsigned pollMs, unsigned timeoutMs) override;
    // waveFileName is not const, so callers need a writable buffer rather than a string literal.
    int VsgWaveLoad(char* waveFileName, const char* commandFileName) override;
    int VsgSegmentPlay(unsigned segment, int count) override;
    int VsgSegmentStop() override;
    int SeqReset() override;
    int SeqCreate(unsigned* seq, unsigned seqType) override;
    int SeqDelete(unsigned seq) override;
    // With one port in use, three of the four levels that TxStepAdd receives are -999.0. TxStepAdd
    // has no parameter for the sequence number or the trigger level, so whatever depends on these
    // has to happen outside it.
    int SeqStepAddTx(unsigned seq, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                     unsigned d, int freqMHz, unsigned gapUs, double triggerLevelDbm,
                     double levelDbm) override;
    // The array parameters are plain pointers to the compiler, which does not check their length:
    // each must have four entries. Frequency, gap and a to d are given once and hold for the whole
    // step, while enable, trigger level and signal level are given per port.
    int SeqStepAddTxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                              unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                              unsigned gapUs, const double triggerLevelDbm[4],
                              const double levelDbm[4]) override;
    // The trigger level comes before the signal level and both are doubles, so an exchange of the
    // two goes unnoticed by the compiler.
    int SeqStepAddRx(unsigned seq, unsigned* step, int port, unsigned enable, unsigned packetCount,
                     unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                     unsigned gapUs, double triggerLevelDbm, double levelDbm) override;
    // Segment and packet count are given once for the step, so ports that need different ones need
    // separate steps.
    int SeqStepAddRxMultiPort(unsigned seq, unsigned* step, const unsigned portEnable[4],
                              unsigned enable, unsigned packetCount, unsigned paramA,
                              unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                              const double triggerLevelDbm[4], const double levelDbm[4]) override;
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
    int LogLevelSet(unsigned level) override;
    int SeqDataGet(unsigned seq, void* buffer, int bufferSize) override;
    int LoopbackEnable() override;
    int TxMarkerModeSet(unsigned mode) override;
    int SeqResultPortGet(unsigned seq, unsigned step, int port, unsigned* value) override;
    // Looks the port up in the port map of the MIMO driver model, so the assignment of ports to
    // channels is changed in that table and not in this class.
    int PortIndexGet(int port) override;

    // Held by value, so its state begins and ends with the driver object. It is public because the
    // shared operations are free functions that get it by argument beside the driver.
    ET_HwControl hw;

private:
    // Step adds after the port and level selection: four channels' use and
    // levels (-999.0 for a channel that takes no part).
    int TxStepAdd(unsigned* step, const int used[kEtChannels], const double level[kEtChannels],
                  unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz, unsigned gapUs);
    // Entry i of used and of level describe the same channel, so both must be filled together and
    // hold kEtChannels entries.
    int RxStepAdd(unsigned* step, const int used[kEtChannels], const double level[kEtChannels],
                  unsigned enable, unsigned packetCount, unsigned paramA, unsigned paramB,
                  unsigned segment, int freqMHz, unsigned gapUs);
};

}  // namespace RuvOr
