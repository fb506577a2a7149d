// Step adds and per-step gain offsets of the ET driver. Each step uses one of
// the two instrument ports (Z21 channel 0 or 3); its level is entered into the
// power-regulation table that SeqLoad evaluates.
#include <cmath>
#include <functional>

#include "ruvor/et/et_sequence_ops.h"

namespace RuvOr {

namespace {

constexpr int kTxLevelArgMin = -12;
constexpr int kTxLevelArgMax = 243;
constexpr int kEtChannelA = 0;  // RUVOR_PORT_1
constexpr int kEtChannelB = 3;  // RUVOR_PORT_2

// Channels taking part in a step and the level of each.
struct StepPorts {
    int used[kEtChannels] = {0, 0, 0, 0};
    double level[kEtChannels] = {kEtPortOff, kEtPortOff, kEtPortOff, kEtPortOff};
};

bool SinglePortSelect(CRuvOr& drv, int port, double levelDbm, StepPorts* sel) {
    return EtSinglePortSelect(drv, port, levelDbm, msg::kInvalidPortTwo, sel->used, sel->level);
}

// Instrument port 1 wins over port 2 when both are enabled; ports 3 and 4
// do not exist on the ET.
bool MultiPortSelect(CRuvOr& drv, const unsigned portEnable[4], const double levelDbm[4],
                     StepPorts* sel) {
    if (portEnable == nullptr || levelDbm == nullptr) {
        EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
        return false;
    }
    if (portEnable[0] != 0)
        sel->used[kEtChannelA] = 1;
    else if (portEnable[1] != 0)
        sel->used[kEtChannelB] = 1;
    if (portEnable[2] != 0) {
        drv.ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kEtPort3);
        return false;
    }
    if (portEnable[3] != 0) {
        drv.ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, msg::kEtPort4);
        return false;
    }
    sel->level[kEtChannelA] = levelDbm[0];
    sel->level[kEtChannelB] = levelDbm[1];
    return true;
}

// Exactly one of the two instrument ports must take part; its channel.
int RefChannelOf(const StepPorts& sel, int* refChannel) {
    if (sel.used[kEtChannelA] != 0) {
        if (sel.used[kEtChannelB] != 0) return RUVOR_ERROR_INVALID_ARGUMENT;
        *refChannel = kEtChannelA;
        return RUVOR_SUCCESS;
    }
    if (sel.used[kEtChannelB] == 0) return RUVOR_ERROR_INVALID_ARGUMENT;
    *refChannel = kEtChannelB;
    return RUVOR_SUCCESS;
}

// Counts the step just filled, with the reference channel it was added on;
// returns its number.
unsigned StepCommit(ET_HwControl& hw) {
    hw.stepRefChannel[hw.stepCount] = hw.refChannel;
    ++hw.stepCount;
    return static_cast<unsigned>(hw.stepCount);
}

// Enters the new step's frequency and reference level into the regulation
// table.
int RegulationStepEnter(ET_HwControl& hw, const StepPorts& sel, unsigned step) {
    if (hw.pwrReg.PrtStepFreqSet(step, hw.seqFreqHz) != RUVOR_SUCCESS)
        return RUVOR_ERROR_SEQ_FREQUENCY;
    if (hw.pwrReg.PrtStepLevelSet(step, sel.level[hw.refChannel]) != RUVOR_SUCCESS)
        return RUVOR_ERROR_STEP_LEVEL;
    return RUVOR_SUCCESS;
}

// Everything a step needs that the hardware is not asked for: one reference
// port at a finite level, the sequence type, a sequence frequency, the level
// argument d of a transmit step, room in the table.
int StepCheck(const ET_HwControl& hw, const StepPorts& sel, int seqType, int freqMHz, unsigned d,
              int* refChannel) {
    const int rc = RefChannelOf(sel, refChannel);
    if (rc != RUVOR_SUCCESS) return rc;
    if (hw.seqType != seqType) return RUVOR_ERROR_STEP_TYPE;
    if (!hw.SeqFreqUsable(freqMHz)) return RUVOR_ERROR_SEQ_FREQUENCY;
    if (seqType == kEtSeqTx && !EtTxLevelArgValid(d)) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (!std::isfinite(sel.level[*refChannel])) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (hw.stepCount >= kEtStepCount) return RUVOR_ERROR_STEP_TABLE_FULL;
    return RUVOR_SUCCESS;
}

// Checks, then the hardware, then the record: a refused step leaves the box,
// the gap time-out and the table as they were.
int StepAdd(CRuvOr& drv, ET_HwControl& hw, const StepPorts& sel, unsigned* stepNumber, int seqType,
            int freqMHz, unsigned gapUs, unsigned d, const std::function<void()>& write) {
    if (!EtConnectedCheck(drv)) return drv.errorCode;
    *stepNumber = 0;
    int refChannel = 0;
    int rc = StepCheck(hw, sel, seqType, freqMHz, d, &refChannel);
    if (rc != RUVOR_SUCCESS) return EtRecord(drv, rc);
    rc = EtStepHardwareSet(hw, freqMHz, gapUs);
    if (rc != RUVOR_SUCCESS) return EtRecord(drv, rc);
    hw.refChannel = refChannel;
    if (hw.stepCount == 0) hw.pwrReg.PrtTableStart(seqType == kEtSeqTx ? kPrtKindTx : kPrtKindRx);
    write();
    *stepNumber = StepCommit(hw);
    return EtRecord(drv, RegulationStepEnter(hw, sel, *stepNumber));
}

Z21TxStepFields TxFields(const StepPorts& sel) {
    Z21TxStepFields f{};
    f.portMask = EtPortMask(sel.used);
    for (auto& index : f.attnIndex) index = kAttnIndexDefault;
    return f;
}

Z21RxStepFields RxFields(const ET_HwControl& hw, const StepPorts& sel) {
    Z21RxStepFields f{};
    f.portMask = hw.portMaskInSteps != 0 ? EtPortMask(sel.used) : 0;
    for (auto& index : f.attnIndex) index = kAttnIndexDefault;
    return f;
}

int TxStepAdd(CRuvOr& drv, ET_HwControl& hw, const StepPorts& sel, unsigned* stepNumber, unsigned a,
              unsigned b, unsigned c, unsigned d, int freqMHz, unsigned gapUs) {
    return StepAdd(drv, hw, sel, stepNumber, kEtSeqTx, freqMHz, gapUs, d, [&] {
        Z21TxStepFields f = TxFields(sel);
        EtTxStepWrite(hw, f, a, b, c, d);
    });
}

int RxStepAdd(CRuvOr& drv, ET_HwControl& hw, const StepPorts& sel, unsigned* stepNumber,
              unsigned enable, unsigned packetCount, unsigned paramA, unsigned paramB,
              unsigned segment, int freqMHz, unsigned gapUs) {
    return StepAdd(drv, hw, sel, stepNumber, kEtSeqRx, freqMHz, gapUs, 0, [&] {
        Z21RxStepFields f = RxFields(hw, sel);
        EtRxStepWrite(hw, f, enable, packetCount, paramA, paramB, segment);
    });
}

}  // namespace

int EtStepHardwareSet(ET_HwControl& hw, int freqMHz, unsigned gapUs) {
    CommandChannel::FailureScope scope(hw.channel);
    const int tuned = hw.SeqFreqSet(freqMHz);
    if (tuned != RUVOR_SUCCESS) return tuned;
    // A gap outside 0..40.95 us is left unwritten and does not stop the
    // step; a refused write does (the watch has it).
    hw.GapTimeoutSet(static_cast<double>(gapUs));
    return scope.Result();
}

unsigned EtPortMask(const int used[kEtChannels]) {
    unsigned mask = 0;
    for (int ch = 0; ch < kEtChannels; ++ch) {
        if (used[ch] != 0) mask |= 1u << ch;
    }
    return mask;
}

void EtTxStepWrite(ET_HwControl& hw, Z21TxStepFields& f, unsigned a, unsigned b, unsigned c,
                   unsigned d) {
    f.paramA = a;
    f.levelCode = static_cast<unsigned>(static_cast<int>(d) - kTxLevelArgMin);
    f.captureCount = b;
    f.captureLengthUs = c;
    Z21StepEncodeTx(hw.steps[hw.stepCount], f);
    hw.totalCaptureTime += static_cast<unsigned>(b * c);
}

void EtRxStepWrite(ET_HwControl& hw, Z21RxStepFields& f, unsigned enable, unsigned packetCount,
                   unsigned paramA, unsigned paramB, unsigned segment) {
    f.enable = enable;
    f.packetCount = packetCount;
    f.paramA = paramA;
    f.paramB = paramB;
    f.segment = segment;
    Z21StepEncodeRx(hw.steps[hw.stepCount], f);
}

bool EtSinglePortSelect(CRuvOr& drv, int port, double levelDbm, const char* invalidPortText,
                        int used[kEtChannels], double level[kEtChannels]) {
    unsigned ch = 0;
    if (!EtPortCheck(drv, port, invalidPortText, &ch)) return false;
    for (int k = 0; k < kEtChannels; ++k) {
        used[k] = 0;
        level[k] = kEtPortOff;
    }
    used[ch] = 1;
    level[ch] = levelDbm;
    return true;
}

bool EtTxLevelArgValid(unsigned d) {
    const int value = static_cast<int>(d);
    return value >= kTxLevelArgMin && value <= kTxLevelArgMax;
}

int EtSeqStepAddTx(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber, int port, unsigned a,
                   unsigned b, unsigned c, unsigned d, int freqMHz, unsigned gapUs,
                   double levelDbm) {
    if (stepNumber == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!SinglePortSelect(drv, port, levelDbm, &sel)) return drv.errorCode;
    return TxStepAdd(drv, hw, sel, stepNumber, a, b, c, d, freqMHz, gapUs);
}

int EtSeqStepAddTxMultiPort(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber,
                            const unsigned portEnable[4], unsigned a, unsigned b, unsigned c,
                            unsigned d, int freqMHz, unsigned gapUs, const double levelDbm[4]) {
    if (stepNumber == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!MultiPortSelect(drv, portEnable, levelDbm, &sel)) return drv.errorCode;
    return TxStepAdd(drv, hw, sel, stepNumber, a, b, c, d, freqMHz, gapUs);
}

int EtSeqStepAddRx(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber, int port, unsigned enable,
                   unsigned packetCount, unsigned paramA, unsigned paramB, unsigned segment,
                   int freqMHz, unsigned gapUs, double levelDbm) {
    if (stepNumber == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!SinglePortSelect(drv, port, levelDbm, &sel)) return drv.errorCode;
    return RxStepAdd(drv, hw, sel, stepNumber, enable, packetCount, paramA, paramB, segment,
                     freqMHz, gapUs);
}

int EtSeqStepAddRxMultiPort(CRuvOr& drv, ET_HwControl& hw, unsigned* stepNumber,
                            const unsigned portEnable[4], unsigned enable, unsigned packetCount,
                            unsigned paramA, unsigned paramB, unsigned segment, int freqMHz,
                            unsigned gapUs, const double levelDbm[4]) {
    if (stepNumber == nullptr) return EtRecord(drv, RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!MultiPortSelect(drv, portEnable, levelDbm, &sel)) return drv.errorCode;
    return RxStepAdd(drv, hw, sel, stepNumber, enable, packetCount, paramA, paramB, segment,
                     freqMHz, gapUs);
}

int EtSeqStepGainOffsetGet(CRuvOr& drv, ET_HwControl& hw, unsigned step, int port,
                           double* gainOffsetDb) {
    unsigned ch = 0;
    if (!EtPortOpStart(drv, port, msg::kInvalidPortTwo, gainOffsetDb, &ch)) return drv.errorCode;
    if (hw.seqType != kEtSeqTx && hw.seqType != kEtSeqRx) return EtRecord(drv, RUVOR_SUCCESS);
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return EtRecord(drv, RUVOR_ERROR_INVALID_ARGUMENT);
    *gainOffsetDb = 0.0;
    const PrtPwrRegTbl& t = hw.pwrReg;
    if (t.resultTable == nullptr || t.resultRows < 1 || t.resultCols < kPrtCols)
        return EtRecord(drv, RUVOR_ERROR_MW_TABLE);
    // Step n can only stand in row n - 1 (rows are written by step number;
    // a row no step was written to holds step 0), so the row is found
    // directly instead of by a scan per step and port.
    if (step > static_cast<unsigned>(t.resultRows))
        return EtRecord(drv, RUVOR_ERROR_INVALID_ARGUMENT);
    const double* row = t.resultTable + static_cast<size_t>(step - 1) * t.resultCols;
    if (static_cast<unsigned>(static_cast<int>(row[kPrtColStep])) != step)
        return EtRecord(drv, RUVOR_ERROR_INVALID_ARGUMENT);
    if (static_cast<int>(row[kPrtColValid]) == 0) return EtRecord(drv, RUVOR_ERROR_MW_TABLE);
    *gainOffsetDb = row[kPrtColOffset];
    return EtRecord(drv, RUVOR_SUCCESS);
}

}  // namespace RuvOr
