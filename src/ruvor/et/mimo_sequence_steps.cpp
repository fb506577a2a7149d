// The MIMO driver's own sequence operations: step adds programmed through
// the box's four-channel setup, a load that only downloads, and gain offsets
// from the setup's replies.
#include "ruvor/et/CRuvOr_MIMO.h"
#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

namespace {

// The caller's enables and levels, all four taken as they are. Missing
// arrays are refused with -101.
bool MultiPortSelect(CRuvOr& drv, const unsigned portEnable[4], const double levelDbm[4],
                     int used[kEtChannels], double level[kEtChannels]) {
    // Checked before the loop reads either array; used and level stay unset on refusal, so callers
    // must return without using them.
    if (portEnable == nullptr || levelDbm == nullptr) {
        EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
        return false;
    }
    for (int k = 0; k < kEtChannels; ++k) {
        // Any non-zero enable becomes 1. The level is copied even for a port that is off, and the
        // box's setup later receives all four.
        used[k] = portEnable[k] != 0 ? 1 : 0;
        level[k] = levelDbm[k];
    }
    return true;
}

}  // namespace

// Shared end of both transmit adds. The step is written and counted only after the last check, so
// a refusal leaves stepCount as it was. A null pointer or a failed start leaves *step untouched;
// later refusals leave it 0, which is no valid step number.
int CRuvOr_MIMO::TxStepAdd(unsigned* step, const int used[kEtChannels],
                           const double level[kEtChannels], unsigned a, unsigned b, unsigned c,
                           unsigned d, int freqMHz, unsigned gapUs) {
    if (step == nullptr) return EtRecord(*this, RUVOR_ERROR_NULL_POINTER);
    // Runs ahead of the checks below, so a step refused by them has already been through this
    // start with its frequency and gap.
    if (!EtStepAddStart(*this, hw, freqMHz, gapUs)) return errorCode;
    *step = 0;
    if (hw.seqType != kEtSeqTx) return EtRecord(*this, RUVOR_ERROR_STEP_TYPE);
    // Anything below 1 Hz counts as no sequence frequency set. It has to be refused here because
    // the setup below is computed for that frequency.
    if (hw.seqFreqHz < 1.0) return EtRecord(*this, RUVOR_ERROR_SEQ_FREQUENCY);
    if (!EtTxLevelArgValid(d)) return EtRecord(*this, RUVOR_ERROR_INVALID_ARGUMENT);

    // Zeroed first, so a field that neither the setup nor the step write fills goes out as 0.
    Z21TxStepFields fields{};
    double errors[kEtChannels];
    // The gain errors of a transmit step are not kept: its gain offsets stay 0.0.
    hw.AbMultiSetup(level, hw.SeqFreqMHz(), fields.attnIndex, errors);
    fields.portMask = EtPortMask(used);
    // A full table has no number left to give: one more step would become kEtStepCount + 1. This
    // must stay ahead of the write and the increment.
    if (hw.stepCount == kEtStepCount) return EtRecord(*this, RUVOR_ERROR_STEP_TABLE_FULL);

    // Written before the increment, so the writer sees the count of the steps already there. Step
    // numbers start at 1: the first add finds 0 and returns 1.
    EtTxStepWrite(hw, fields, a, b, c, d);
    ++hw.stepCount;
    *step = static_cast<unsigned>(hw.stepCount);
    return EtRecord(*this, RUVOR_SUCCESS);
}

// Follows the transmit add, with two differences: there is no level argument d to check, and the
// gain errors of the setup are kept for SeqStepGainOffsetGet.
int CRuvOr_MIMO::RxStepAdd(unsigned* step, const int used[kEtChannels],
                           const double level[kEtChannels], unsigned enable, unsigned packetCount,
                           unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                           unsigned gapUs) {
    if (step == nullptr) return EtRecord(*this, RUVOR_ERROR_NULL_POINTER);
    if (!EtStepAddStart(*this, hw, freqMHz, gapUs)) return errorCode;
    *step = 0;
    if (hw.seqType != kEtSeqRx) return EtRecord(*this, RUVOR_ERROR_STEP_TYPE);
    if (hw.seqFreqHz < 1.0) return EtRecord(*this, RUVOR_ERROR_SEQ_FREQUENCY);

    Z21RxStepFields fields{};
    double errors[kEtChannels];
    hw.AbMultiSetup(level, hw.SeqFreqMHz(), fields.attnIndex, errors);
    // With portMaskInSteps at 0 the step carries an empty mask, whichever ports the caller
    // enabled.
    fields.portMask = hw.portMaskInSteps != 0 ? EtPortMask(used) : 0;
    if (hw.stepCount == kEtStepCount) return EtRecord(*this, RUVOR_ERROR_STEP_TABLE_FULL);

    EtRxStepWrite(hw, fields, enable, packetCount, paramA, paramB, segment);
    ++hw.stepCount;
    *step = static_cast<unsigned>(hw.stepCount);
    // Rows count from 0 and steps from 1: the third step is stored in row 2. This relies on *step
    // having just been set from the new count.
    for (int k = 0; k < kEtChannels; ++k) hw.gainOffsets.offsetDb[*step - 1][k] = errors[k];
    return EtRecord(*this, RUVOR_SUCCESS);
}

// The unnamed arguments are ignored. The port is resolved before step is tested for null, so a bad
// port is the error reported when both are wrong.
int CRuvOr_MIMO::SeqStepAddTx(unsigned, unsigned* step, int port, unsigned a, unsigned b,
                              unsigned c, unsigned d, int freqMHz, unsigned gapUs, double,
                              double levelDbm) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!EtSinglePortSelect(*this, port, levelDbm, msg::kInvalidPortFour, used, level))
        return errorCode;
    return TxStepAdd(step, used, level, a, b, c, d, freqMHz, gapUs);
}

int CRuvOr_MIMO::SeqStepAddTxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                       unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                       unsigned gapUs, const double[4], const double levelDbm[4]) {
    int used[kEtChannels];
    double level[kEtChannels];
    // Missing arrays are likewise reported ahead of a null step, which only TxStepAdd tests.
    if (!MultiPortSelect(*this, portEnable, levelDbm, used, level)) return errorCode;
    return TxStepAdd(step, used, level, a, b, c, d, freqMHz, gapUs);
}

int CRuvOr_MIMO::SeqStepAddRx(unsigned, unsigned* step, int port, unsigned enable,
                              unsigned packetCount, unsigned paramA, unsigned paramB,
                              unsigned segment, int freqMHz, unsigned gapUs, double,
                              double levelDbm) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!EtSinglePortSelect(*this, port, levelDbm, msg::kInvalidPortFour, used, level))
        return errorCode;
    return RxStepAdd(step, used, level, enable, packetCount, paramA, paramB, segment, freqMHz,
                     gapUs);
}

int CRuvOr_MIMO::SeqStepAddRxMultiPort(unsigned, unsigned* step, const unsigned portEnable[4],
                                       unsigned enable, unsigned packetCount, unsigned paramA,
                                       unsigned paramB, unsigned segment, int freqMHz,
                                       unsigned gapUs, const double[4], const double levelDbm[4]) {
    int used[kEtChannels];
    double level[kEtChannels];
    if (!MultiPortSelect(*this, portEnable, levelDbm, used, level)) return errorCode;
    return RxStepAdd(step, used, level, enable, packetCount, paramA, paramB, segment, freqMHz,
                     gapUs);
}

// Each step received its attenuator indices when it was added, so nothing is worked out here
// before the download.
int CRuvOr_MIMO::SeqLoad(unsigned) {
    return EtSeqDownload(*this, hw);
}

int CRuvOr_MIMO::SeqStepGainOffsetGet(unsigned, unsigned step, int port, double* gainOffsetDb) {
    unsigned ch = 0;
    if (!EtPortOpStart(*this, port, msg::kInvalidPortFour, gainOffsetDb, &ch)) return errorCode;
    // Step 0 must be refused: step is unsigned, and step - 1 would wrap round to a huge row index.
    // The upper limit keeps rows of steps not yet added from being read.
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return EtRecord(*this, RUVOR_ERROR_INVALID_ARGUMENT);
    *gainOffsetDb = hw.gainOffsets.offsetDb[step - 1][ch];
    return EtRecord(*this, RUVOR_SUCCESS);
}

}  // namespace RuvOr
