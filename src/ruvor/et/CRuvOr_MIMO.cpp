#include "ruvor/et/CRuvOr_MIMO.h"

#include "ruvor/et/et_driver_ops.h"
#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

namespace {

constexpr const char* kPortText = msg::kInvalidPortFour;
// The MIMO records a VSG port outside LEFT/RIGHT as a plain hardware error.
constexpr const char* kVsgPortText = msg::kHwControl;

}  // namespace

int CRuvOr_MIMO::Connect(const char* serialNumber, duvedHndl* tester) {
    return EtConnect(*this, hw, serialNumber, tester, 3, "MIMO", msg::kNoMimoModel);
}

int CRuvOr_MIMO::FreqSet(int port, double freqMHz) {
    return EtFreqSet(*this, hw, port, freqMHz);
}

int CRuvOr_MIMO::FreqGet(int port, double* freqMHz) {
    return EtFreqGet(*this, hw, port, freqMHz);
}

int CRuvOr_MIMO::GainSet(int port, double gainDb) {
    return EtGainSet(*this, hw, port, gainDb, kPortText);
}

int CRuvOr_MIMO::GainGet(int port, double* gainDb) {
    return EtGainGet(*this, hw, port, gainDb, kPortText);
}

int CRuvOr_MIMO::GainErrorGet(int port, double* errorDb) {
    return EtGainErrorGet(*this, hw, port, errorDb, kPortText);
}

int CRuvOr_MIMO::VsaAmplSet(int port, double levelDbm, double* residualDb) {
    return EtVsaAmplSet(*this, hw, port, levelDbm, residualDb, kPortText);
}

int CRuvOr_MIMO::VsaAmplGet(int port, double* levelDbm) {
    return EtVsaAmplGet(*this, hw, port, levelDbm, kPortText);
}

int CRuvOr_MIMO::VsaAmplOffsetGet(int port, double* offsetDb) {
    return EtAmplOffsetGet(*this, port, offsetDb, kPortText);
}

int CRuvOr_MIMO::VsaCaptureWait(unsigned pollMs, unsigned timeoutMs) {
    return EtVsaCaptureWait(*this, hw, pollMs, timeoutMs);
}

int CRuvOr_MIMO::TriggerLevelMinGet(double* levelDbm) {
    return EtTriggerLevelMinGet(*this, hw, levelDbm);
}

int CRuvOr_MIMO::TriggerCalFactorSet(double factor) {
    return EtTriggerCalFactorSet(*this, hw, factor);
}

int CRuvOr_MIMO::TriggerCalFactorGet(double* factor) {
    return EtTriggerCalFactorGet(*this, hw, factor);
}

int CRuvOr_MIMO::VsgAmplSet(int port, double levelDbm, double* residualDb) {
    return EtVsgAmplSet(*this, hw, port, levelDbm, residualDb, kPortText);
}

int CRuvOr_MIMO::VsgAmplGet(int port, double* levelDbm) {
    return EtVsgAmplGet(*this, hw, port, levelDbm, kPortText);
}

int CRuvOr_MIMO::VsgAmplOffsetGet(int port, double* offsetDb) {
    return EtAmplOffsetGet(*this, port, offsetDb, kPortText);
}

int CRuvOr_MIMO::VsgTransmitWait(unsigned pollMs, unsigned timeoutMs) {
    return EtVsgTransmitWait(*this, hw, pollMs, timeoutMs);
}

int CRuvOr_MIMO::VsgWaveLoad(char* waveFileName, const char* commandFileName) {
    return EtVsgWaveLoad(*this, hw, waveFileName, commandFileName, kVsgPortText);
}

int CRuvOr_MIMO::VsgSegmentPlay(unsigned segment, int) {
    return EtVsgSegmentPlay(*this, hw, segment, kVsgPortText);
}

int CRuvOr_MIMO::VsgSegmentStop() {
    return EtVsgSegmentStop(*this, hw, kVsgPortText);
}

int CRuvOr_MIMO::SeqReset() {
    return EtSeqReset(*this, hw);
}

int CRuvOr_MIMO::SeqCreate(unsigned* seq, unsigned seqType) {
    return EtSeqCreate(*this, hw, seq, seqType);
}

int CRuvOr_MIMO::SeqDelete(unsigned) {
    return EtSeqDelete(*this, hw);
}

int CRuvOr_MIMO::SeqEnter(unsigned) {
    return EtSeqEnter(*this, hw);
}

int CRuvOr_MIMO::SeqExit(unsigned) {
    return EtSeqExit(*this, hw);
}

int CRuvOr_MIMO::SeqEnteredGet(unsigned) {
    return EtSeqEnteredGet(*this, hw);
}

int CRuvOr_MIMO::SeqDualHeadTestPortSet(unsigned, int port) {
    return EtSeqDualHeadTestPortSet(*this, hw, port);
}

int CRuvOr_MIMO::SeqTriggerLevelSet(unsigned, int port, double triggerLevelDbm) {
    return EtSeqTriggerLevelSet(*this, hw, port, triggerLevelDbm, kPortText);
}

int CRuvOr_MIMO::SeqStart(unsigned) {
    return EtSeqStart(*this, hw);
}

int CRuvOr_MIMO::SeqStop(unsigned) {
    return EtSeqStop(*this, hw);
}

int CRuvOr_MIMO::SeqRunningGet(unsigned) {
    return EtSeqRunningGet(*this, hw);
}

int CRuvOr_MIMO::SeqStepCountGet(unsigned, unsigned* count) {
    return EtSeqStepCountGet(*this, hw, count);
}

int CRuvOr_MIMO::SeqTotalCaptureTimeGet(unsigned, unsigned* totalUs) {
    return EtSeqTotalCaptureTimeGet(*this, hw, totalUs);
}

int CRuvOr_MIMO::SeqResultSentGet(unsigned, unsigned step, unsigned* count) {
    return EtSeqResultSentGet(*this, hw, step, count);
}

int CRuvOr_MIMO::SeqResultReceivedGet(unsigned, unsigned step, unsigned* count) {
    return EtSeqResultReceivedGet(*this, hw, step, count);
}

int CRuvOr_MIMO::SeqResultPowerGet(unsigned, unsigned step, double* first, double* second) {
    return EtSeqResultPowerGet(*this, hw, step, first, second);
}

int CRuvOr_MIMO::LogLevelSet(unsigned level) {
    return EtLogLevelSet(*this, hw, level);
}

int CRuvOr_MIMO::SeqDataGet(unsigned, void* buffer, int bufferSize) {
    return EtSeqDataGet(*this, hw, buffer, bufferSize);
}

int CRuvOr_MIMO::LoopbackEnable() {
    return EtLoopbackEnable(*this, hw);
}

int CRuvOr_MIMO::TxMarkerModeSet(unsigned) {
    return EtTxMarkerModeSet(*this);
}

int CRuvOr_MIMO::SeqResultPortGet(unsigned, unsigned step, int port, unsigned* value) {
    return EtSeqResultPortGet(*this, hw, step, port, value, kPortText);
}

int CRuvOr_MIMO::PortIndexGet(int port) {
    switch (port) {
        case RUVOR_PORT_1:
            return 0;
        case RUVOR_PORT_2:
            return 1;
        case RUVOR_PORT_3:
            return 2;
        case RUVOR_PORT_4:
            return 3;
        default:
            return RUVOR_PORT_INVALID_INDEX;
    }
}

}  // namespace RuvOr
