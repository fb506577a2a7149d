/*
 * Forwards the driver interface to free functions, passing the driver itself and, except for the
 * two level offset getters and TxMarkerModeSet, the hardware record hw. Results come back
 * unchanged, so behaviour is changed in those functions and not here. Because the calls work on
 * the one hw, what one of them stores there is what the next one finds. The sequence calls drop
 * their sequence number, which leaves one sequence state per driver object.
 */
#include "ruvor/et/CRuvOr_EtCommon.h"

#include "ruvor/et/et_driver_ops.h"
#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

// The frequency calls pass no port message, unlike the gain and level calls, so a driver's
// portText_ has no influence on them.
int CRuvOr_EtCommon::FreqSet(int port, double freqMHz) {
    return EtFreqSet(*this, hw, port, freqMHz);
}

int CRuvOr_EtCommon::FreqGet(int port, double* freqMHz) {
    return EtFreqGet(*this, hw, port, freqMHz);
}

// The message pointer is handed on as the constructor stored it, without a copy, so the text must
// outlive the driver.
int CRuvOr_EtCommon::GainSet(int port, double gainDb) {
    return EtGainSet(*this, hw, port, gainDb, portText_);
}

int CRuvOr_EtCommon::GainGet(int port, double* gainDb) {
    return EtGainGet(*this, hw, port, gainDb, portText_);
}

int CRuvOr_EtCommon::GainErrorGet(int port, double* errorDb) {
    return EtGainErrorGet(*this, hw, port, errorDb, portText_);
}

int CRuvOr_EtCommon::VsaAmplSet(int port, double levelDbm, double* residualDb) {
    return EtVsaAmplSet(*this, hw, port, levelDbm, residualDb, portText_);
}

int CRuvOr_EtCommon::VsaAmplGet(int port, double* levelDbm) {
    return EtVsaAmplGet(*this, hw, port, levelDbm, portText_);
}

// Makes the same call as VsgAmplOffsetGet and does not say which side asks, so the offset of a
// port cannot differ between VSA and VSG here.
int CRuvOr_EtCommon::VsaAmplOffsetGet(int port, double* offsetDb) {
    return EtAmplOffsetGet(*this, port, offsetDb, portText_);
}

int CRuvOr_EtCommon::VsaCaptureWait(unsigned pollMs, unsigned timeoutMs) {
    return EtVsaCaptureWait(*this, hw, pollMs, timeoutMs);
}

int CRuvOr_EtCommon::TriggerLevelMinGet(double* levelDbm) {
    return EtTriggerLevelMinGet(*this, hw, levelDbm);
}

int CRuvOr_EtCommon::TriggerCalFactorSet(double factor) {
    return EtTriggerCalFactorSet(*this, hw, factor);
}

int CRuvOr_EtCommon::TriggerCalFactorGet(double* factor) {
    return EtTriggerCalFactorGet(*this, hw, factor);
}

int CRuvOr_EtCommon::VsgAmplSet(int port, double levelDbm, double* residualDb) {
    return EtVsgAmplSet(*this, hw, port, levelDbm, residualDb, portText_);
}

int CRuvOr_EtCommon::VsgAmplGet(int port, double* levelDbm) {
    return EtVsgAmplGet(*this, hw, port, levelDbm, portText_);
}

int CRuvOr_EtCommon::VsgAmplOffsetGet(int port, double* offsetDb) {
    return EtAmplOffsetGet(*this, port, offsetDb, portText_);
}

int CRuvOr_EtCommon::VsgTransmitWait(unsigned pollMs, unsigned timeoutMs) {
    return EtVsgTransmitWait(*this, hw, pollMs, timeoutMs);
}

// Takes no port argument, so the message passed along is the one for VSG ports and not portText_.
int CRuvOr_EtCommon::VsgWaveLoad(char* waveFileName, const char* commandFileName) {
    return EtVsgWaveLoad(*this, hw, waveFileName, commandFileName, vsgPortText_);
}

// The play count is dropped: VsgSegmentPlay(2, 1) and VsgSegmentPlay(2, 10) make the same call.
int CRuvOr_EtCommon::VsgSegmentPlay(unsigned segment, int) {
    return EtVsgSegmentPlay(*this, hw, segment, vsgPortText_);
}

int CRuvOr_EtCommon::VsgSegmentStop() {
    return EtVsgSegmentStop(*this, hw, vsgPortText_);
}

int CRuvOr_EtCommon::SeqReset() {
    return EtSeqReset(*this, hw);
}

// The number returned through seq does not select anything later, since the other sequence calls
// ignore theirs. A second create works on the same hw as the first.
int CRuvOr_EtCommon::SeqCreate(unsigned* seq, unsigned seqType) {
    return EtSeqCreate(*this, hw, seq, seqType);
}

// Whatever number is given, the call acts on the sequence state in hw; deleting 1 and deleting 7
// are the same request.
int CRuvOr_EtCommon::SeqDelete(unsigned) {
    return EtSeqDelete(*this, hw);
}

int CRuvOr_EtCommon::SeqEnter(unsigned) {
    return EtSeqEnter(*this, hw);
}

int CRuvOr_EtCommon::SeqExit(unsigned) {
    return EtSeqExit(*this, hw);
}

int CRuvOr_EtCommon::SeqEnteredGet(unsigned) {
    return EtSeqEnteredGet(*this, hw);
}

int CRuvOr_EtCommon::SeqDualHeadTestPortSet(unsigned, int port) {
    return EtSeqDualHeadTestPortSet(*this, hw, port);
}

int CRuvOr_EtCommon::SeqTriggerLevelSet(unsigned, int port, double triggerLevelDbm) {
    return EtSeqTriggerLevelSet(*this, hw, port, triggerLevelDbm, portText_);
}

int CRuvOr_EtCommon::SeqStart(unsigned) {
    return EtSeqStart(*this, hw);
}

int CRuvOr_EtCommon::SeqStop(unsigned) {
    return EtSeqStop(*this, hw);
}

int CRuvOr_EtCommon::SeqRunningGet(unsigned) {
    return EtSeqRunningGet(*this, hw);
}

int CRuvOr_EtCommon::SeqStepCountGet(unsigned, unsigned* count) {
    return EtSeqStepCountGet(*this, hw, count);
}

int CRuvOr_EtCommon::SeqTotalCaptureTimeGet(unsigned, unsigned* totalUs) {
    return EtSeqTotalCaptureTimeGet(*this, hw, totalUs);
}

// Only the step picks the result; the sequence number plays no part in this and the other result
// getters.
int CRuvOr_EtCommon::SeqResultSentGet(unsigned, unsigned step, unsigned* count) {
    return EtSeqResultSentGet(*this, hw, step, count);
}

int CRuvOr_EtCommon::SeqResultReceivedGet(unsigned, unsigned step, unsigned* count) {
    return EtSeqResultReceivedGet(*this, hw, step, count);
}

int CRuvOr_EtCommon::SeqResultPowerGet(unsigned, unsigned step, double* first, double* second) {
    return EtSeqResultPowerGet(*this, hw, step, first, second);
}

int CRuvOr_EtCommon::LogLevelSet(unsigned level) {
    return EtLogLevelSet(*this, hw, level);
}

int CRuvOr_EtCommon::SeqDataGet(unsigned, void* buffer, int bufferSize) {
    return EtSeqDataGet(*this, hw, buffer, bufferSize);
}

int CRuvOr_EtCommon::LoopbackEnable() {
    return EtLoopbackEnable(*this, hw);
}

// The mode is not passed on, so modes 0 and 3 lead to the same call.
int CRuvOr_EtCommon::TxMarkerModeSet(unsigned) {
    return EtTxMarkerModeSet(*this);
}

int CRuvOr_EtCommon::SeqResultPortGet(unsigned, unsigned step, int port, unsigned* value) {
    return EtSeqResultPortGet(*this, hw, step, port, value, portText_);
}

}  // namespace RuvOr
