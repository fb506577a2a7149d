// The MIMO driver's own sequence operations: step adds programmed through
// the box's four-channel setup, a load that only downloads, and gain offsets
// from the setup's replies.
#include <cmath>

#include "drivers/mimo/CRuvOr_MIMO.h"

namespace RuvOr {

namespace {

// The caller's enables and levels, all four taken as they are. False for
// missing arrays.
bool MultiPortTake(const unsigned portEnable[4], const double levelDbm[4], int used[kEtChannels],
                   double level[kEtChannels]) {
    if (portEnable == nullptr || levelDbm == nullptr) return false;
    for (int k = 0; k < kEtChannels; ++k) {
        used[k] = portEnable[k] != 0 ? 1 : 0;
        level[k] = levelDbm[k];
    }
    return true;
}

// Checks of a MIMO step before the hardware is touched: the sequence type, a
// sequence frequency, the level argument d of a transmit step, finite levels
// for the box's setup, room in the table.
int StepCheck(const ET_HwControl& hw, int seqType, int freqMHz, unsigned d,
              const double level[kEtChannels]) {
    if (hw.seqType != seqType) return RUVOR_ERROR_STEP_TYPE;
    if (!hw.SeqFreqUsable(freqMHz)) return RUVOR_ERROR_SEQ_FREQUENCY;
    if (seqType == kEtSeqTx && !EtTxLevelArgValid(d)) return RUVOR_ERROR_INVALID_ARGUMENT;
    for (int k = 0; k < kEtChannels; ++k)
        if (!std::isfinite(level[k])) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (hw.stepCount >= kEtStepCount) return RUVOR_ERROR_STEP_TABLE_FULL;
    return RUVOR_SUCCESS;
}

}  // namespace

// Frequency, gap time-out and the box's four-channel setup of the step; the
// first refusal (-115), after which the step is not added. A level beyond the
// box's range (the expected power of a strong transmitter asks for a gain
// above 0 dB) plays at the nearest gain the box has, and `errors` holds what
// the channel really plays against the level asked for: the box's gain error
// plus the difference of the two.
int CRuvOr_MIMO::StepSetup(int freqMHz, unsigned gapUs, const double level[kEtChannels],
                           unsigned char indices[kEtChannels], double errors[kEtChannels]) {
    int rc = StepHardwareSet(freqMHz, gapUs);
    if (rc != RUVOR_SUCCESS) return rc;
    rc = hw.AbMultiSetup(level, hw.SeqFreqMHz(), indices, errors);
    if (rc != RUVOR_SUCCESS) return rc;
    for (int k = 0; k < kEtChannels; ++k) errors[k] += BoxGainPlayable(level[k]) - level[k];
    return RUVOR_SUCCESS;
}

int CRuvOr_MIMO::TxStepAdd(unsigned* step, const int used[kEtChannels],
                           const double level[kEtChannels], unsigned a, unsigned b, unsigned c,
                           unsigned d, int freqMHz, unsigned gapUs) {
    if (step == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (!Connected()) return errorCode;
    *step = 0;
    int rc = StepCheck(hw, kEtSeqTx, freqMHz, d, level);
    if (rc != RUVOR_SUCCESS) return Record(rc);

    Z21TxStepFields fields{};
    double errors[kEtChannels];
    rc = StepSetup(freqMHz, gapUs, level, fields.attnIndex, errors);
    if (rc != RUVOR_SUCCESS) return Record(rc);
    fields.portMask = EtPortMask(used);

    TxStepWrite(fields, a, b, c, d);
    ++hw.stepCount;
    *step = static_cast<unsigned>(hw.stepCount);
    // The DUT's bursts reach the analyser through the channel's whole gain:
    // the gain played plus the error the box reported. A channel out of the
    // step carries nothing.
    for (int k = 0; k < kEtChannels; ++k)
        hw.gainOffsets.offsetDb[*step - 1][k] = used[k] != 0 ? level[k] + errors[k] : 0.0;
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_MIMO::RxStepAdd(unsigned* step, const int used[kEtChannels],
                           const double level[kEtChannels], unsigned enable, unsigned packetCount,
                           unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                           unsigned gapUs) {
    if (step == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    if (!Connected()) return errorCode;
    *step = 0;
    int rc = StepCheck(hw, kEtSeqRx, freqMHz, 0, level);
    if (rc != RUVOR_SUCCESS) return Record(rc);

    Z21RxStepFields fields{};
    double errors[kEtChannels];
    rc = StepSetup(freqMHz, gapUs, level, fields.attnIndex, errors);
    if (rc != RUVOR_SUCCESS) return Record(rc);
    fields.portMask = hw.portMaskInSteps != 0 ? EtPortMask(used) : 0;

    RxStepWrite(fields, enable, packetCount, paramA, paramB, segment);
    ++hw.stepCount;
    *step = static_cast<unsigned>(hw.stepCount);
    for (int k = 0; k < kEtChannels; ++k) hw.gainOffsets.offsetDb[*step - 1][k] = errors[k];
    return Record(RUVOR_SUCCESS);
}

int CRuvOr_MIMO::SeqStepAddTx(unsigned, unsigned* step, int port, unsigned a, unsigned b,
                              unsigned c, unsigned d, int freqMHz, unsigned gapUs, double,
                              double levelDbm) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!SinglePortSelect(port, levelDbm, used, level)) return errorCode;
    return TxStepAdd(step, used, level, a, b, c, d, freqMHz, gapUs);
}

int CRuvOr_MIMO::SeqStepAddTxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                       unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                       unsigned gapUs, const double[4], const double levelDbm[4]) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!MultiPortTake(portEnable, levelDbm, used, level)) return Record(RUVOR_ERROR_NULL_POINTER);
    return TxStepAdd(step, used, level, a, b, c, d, freqMHz, gapUs);
}

int CRuvOr_MIMO::SeqStepAddRx(unsigned, unsigned* step, int port, unsigned enable,
                              unsigned packetCount, unsigned paramA, unsigned paramB,
                              unsigned segment, int freqMHz, unsigned gapUs, double,
                              double levelDbm) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!SinglePortSelect(port, levelDbm, used, level)) return errorCode;
    return RxStepAdd(step, used, level, enable, packetCount, paramA, paramB, segment, freqMHz,
                     gapUs);
}

int CRuvOr_MIMO::SeqStepAddRxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                       unsigned enable, unsigned packetCount, unsigned paramA,
                                       unsigned paramB, unsigned segment, int freqMHz,
                                       unsigned gapUs, const double[4], const double levelDbm[4]) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!MultiPortTake(portEnable, levelDbm, used, level)) return Record(RUVOR_ERROR_NULL_POINTER);
    return RxStepAdd(step, used, level, enable, packetCount, paramA, paramB, segment, freqMHz,
                     gapUs);
}

int CRuvOr_MIMO::SeqLoad(unsigned) {
    return SeqDownload();
}

int CRuvOr_MIMO::SeqStepGainOffsetGet(unsigned, unsigned step, int port, double* gainOffsetDb) {
    unsigned ch = 0;
    if (!PortOpStart(port, gainOffsetDb, &ch)) return errorCode;
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    *gainOffsetDb = hw.gainOffsets.offsetDb[step - 1][ch];
    return Record(RUVOR_SUCCESS);
}

}  // namespace RuvOr
