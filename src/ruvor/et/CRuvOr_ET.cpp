#include "ruvor/et/CRuvOr_ET.h"

#include "ruvor/et/et_driver_ops.h"
#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

namespace {

constexpr const char* kPortText = msg::kInvalidPortTwo;

}  // namespace

int CRuvOr_ET::Connect(const char* serialNumber, duvedHndl* tester) {
    return EtConnect(*this, hw, serialNumber, tester, 2, "ET", msg::kNoEtModel);
}

int CRuvOr_ET::FreqSet(int port, double freqMHz) {
    return EtFreqSet(*this, hw, port, freqMHz);
}
int CRuvOr_ET::FreqGet(int port, double* freqMHz) {
    return EtFreqGet(*this, hw, port, freqMHz);
}

int CRuvOr_ET::GainSet(int port, double gainDb) {
    return EtGainSet(*this, hw, port, gainDb, kPortText);
}
int CRuvOr_ET::GainGet(int port, double* gainDb) {
    return EtGainGet(*this, hw, port, gainDb, kPortText);
}
int CRuvOr_ET::GainErrorGet(int port, double* errorDb) {
    return EtGainErrorGet(*this, hw, port, errorDb, kPortText);
}

int CRuvOr_ET::VsaAmplSet(int port, double levelDbm, double* residualDb) {
    return EtVsaAmplSet(*this, hw, port, levelDbm, residualDb, kPortText);
}
int CRuvOr_ET::VsaAmplGet(int port, double* levelDbm) {
    return EtVsaAmplGet(*this, hw, port, levelDbm, kPortText);
}
int CRuvOr_ET::VsaAmplOffsetGet(int port, double* offsetDb) {
    return EtAmplOffsetGet(*this, port, offsetDb, kPortText);
}
int CRuvOr_ET::VsaCaptureWait(unsigned pollMs, unsigned timeoutMs) {
    return EtVsaCaptureWait(*this, hw, pollMs, timeoutMs);
}

int CRuvOr_ET::TriggerLevelMinGet(double* levelDbm) {
    return EtTriggerLevelMinGet(*this, hw, levelDbm);
}
int CRuvOr_ET::TriggerCalFactorSet(double factor) {
    return EtTriggerCalFactorSet(*this, hw, factor);
}
int CRuvOr_ET::TriggerCalFactorGet(double* factor) {
    return EtTriggerCalFactorGet(*this, hw, factor);
}

int CRuvOr_ET::VsgAmplSet(int port, double levelDbm, double* residualDb) {
    return EtVsgAmplSet(*this, hw, port, levelDbm, residualDb, kPortText);
}
int CRuvOr_ET::VsgAmplGet(int port, double* levelDbm) {
    return EtVsgAmplGet(*this, hw, port, levelDbm, kPortText);
}
int CRuvOr_ET::VsgAmplOffsetGet(int port, double* offsetDb) {
    return EtAmplOffsetGet(*this, port, offsetDb, kPortText);
}
int CRuvOr_ET::VsgTransmitWait(unsigned pollMs, unsigned timeoutMs) {
    return EtVsgTransmitWait(*this, hw, pollMs, timeoutMs);
}

int CRuvOr_ET::VsgWaveLoad(char* waveFileName, const char* commandFileName) {
    return EtVsgWaveLoad(*this, hw, waveFileName, commandFileName, msg::kVsgPort);
}
int CRuvOr_ET::VsgSegmentPlay(unsigned segment, int) {
    return EtVsgSegmentPlay(*this, hw, segment, msg::kVsgPort);
}
int CRuvOr_ET::VsgSegmentStop() {
    return EtVsgSegmentStop(*this, hw, msg::kVsgPort);
}

int CRuvOr_ET::SeqReset() {
    return EtSeqReset(*this, hw);
}
int CRuvOr_ET::SeqCreate(unsigned* seq, unsigned seqType) {
    return EtSeqCreate(*this, hw, seq, seqType);
}
int CRuvOr_ET::SeqDelete(unsigned) {
    return EtSeqDelete(*this, hw);
}

int CRuvOr_ET::SeqStepAddTx(unsigned, unsigned* step, int port, unsigned a, unsigned b, unsigned c,
                            unsigned d, int freqMHz, unsigned gapUs, double, double levelDbm) {
    return EtSeqStepAddTx(*this, hw, step, port, a, b, c, d, freqMHz, gapUs, levelDbm);
}
int CRuvOr_ET::SeqStepAddTxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                     unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                     unsigned gapUs, const double*, const double levelDbm[4]) {
    return EtSeqStepAddTxMultiPort(*this, hw, step, portEnable, a, b, c, d, freqMHz, gapUs,
                                   levelDbm);
}
int CRuvOr_ET::SeqStepAddRx(unsigned, unsigned* step, int port, unsigned enable,
                            unsigned packetCount, unsigned paramA, unsigned paramB,
                            unsigned segment, int freqMHz, unsigned gapUs, double,
                            double levelDbm) {
    return EtSeqStepAddRx(*this, hw, step, port, enable, packetCount, paramA, paramB, segment,
                          freqMHz, gapUs, levelDbm);
}
int CRuvOr_ET::SeqStepAddRxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                     unsigned enable, unsigned packetCount, unsigned paramA,
                                     unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                                     const double*, const double levelDbm[4]) {
    return EtSeqStepAddRxMultiPort(*this, hw, step, portEnable, enable, packetCount, paramA, paramB,
                                   segment, freqMHz, gapUs, levelDbm);
}

int CRuvOr_ET::SeqLoad(unsigned) {
    return EtSeqLoad(*this, hw);
}
int CRuvOr_ET::SeqEnter(unsigned) {
    return EtSeqEnter(*this, hw);
}
int CRuvOr_ET::SeqExit(unsigned) {
    return EtSeqExit(*this, hw);
}
int CRuvOr_ET::SeqEnteredGet(unsigned) {
    return EtSeqEnteredGet(*this, hw);
}
int CRuvOr_ET::SeqDualHeadTestPortSet(unsigned, int port) {
    return EtSeqDualHeadTestPortSet(*this, hw, port);
}
int CRuvOr_ET::SeqTriggerLevelSet(unsigned, int port, double triggerLevelDbm) {
    return EtSeqTriggerLevelSet(*this, hw, port, triggerLevelDbm, kPortText);
}
int CRuvOr_ET::SeqStart(unsigned) {
    return EtSeqStart(*this, hw);
}
int CRuvOr_ET::SeqStop(unsigned) {
    return EtSeqStop(*this, hw);
}
int CRuvOr_ET::SeqRunningGet(unsigned) {
    return EtSeqRunningGet(*this, hw);
}
int CRuvOr_ET::SeqStepCountGet(unsigned, unsigned* count) {
    return EtSeqStepCountGet(*this, hw, count);
}
int CRuvOr_ET::SeqTotalCaptureTimeGet(unsigned, unsigned* totalUs) {
    return EtSeqTotalCaptureTimeGet(*this, hw, totalUs);
}
int CRuvOr_ET::SeqStepGainOffsetGet(unsigned, unsigned step, int port, double* gainOffsetDb) {
    return EtSeqStepGainOffsetGet(*this, hw, step, port, gainOffsetDb);
}

int CRuvOr_ET::SeqResultSentGet(unsigned, unsigned step, unsigned* count) {
    return EtSeqResultSentGet(*this, hw, step, count);
}
int CRuvOr_ET::SeqResultReceivedGet(unsigned, unsigned step, unsigned* count) {
    return EtSeqResultReceivedGet(*this, hw, step, count);
}
int CRuvOr_ET::SeqResultPowerGet(unsigned, unsigned step, double* first, double* second) {
    return EtSeqResultPowerGet(*this, hw, step, first, second);
}
int CRuvOr_ET::LogLevelSet(unsigned level) {
    return EtLogLevelSet(*this, hw, level);
}
int CRuvOr_ET::SeqDataGet(unsigned, void* buffer, int bufferSize) {
    return EtSeqDataGet(*this, hw, buffer, bufferSize);
}
int CRuvOr_ET::LoopbackEnable() {
    return EtLoopbackEnable(*this, hw);
}
int CRuvOr_ET::TxMarkerModeSet(unsigned) {
    return EtTxMarkerModeSet(*this);
}
int CRuvOr_ET::SeqResultPortGet(unsigned, unsigned step, int port, unsigned* value) {
    return EtSeqResultPortGet(*this, hw, step, port, value, kPortText);
}

int CRuvOr_ET::PortIndexGet(int port) {
    if (port == RUVOR_PORT_1) return 0;
    if (port == RUVOR_PORT_2) return 3;
    return RUVOR_PORT_INVALID_INDEX;
}

}  // namespace RuvOr
