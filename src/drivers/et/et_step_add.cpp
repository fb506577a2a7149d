// Step adds and per-step gain offsets of the ET driver. Each step uses one of
// the two instrument ports (Z21 channel 0 or 3); its level is entered into the
// power-regulation table that SeqLoad evaluates.
#include <cmath>
#include <functional>

#include "drivers/et/CRuvOr_ET.h"

namespace RuvOr {

namespace {

constexpr int kEtChannelA = 0;  // RUVOR_PORT_1
constexpr int kEtChannelB = 3;  // RUVOR_PORT_2

using StepPorts = CRuvOr_ET::StepPorts;

}  // namespace

// Instrument port 1 wins over port 2 when both are enabled; ports 3 and 4
// do not exist on the ET.
bool CRuvOr_ET::MultiPortSelect(const unsigned portEnable[4], const double levelDbm[4],
                                StepPorts* sel) {
    if (portEnable == nullptr || levelDbm == nullptr) {
        Record(RUVOR_ERROR_NULL_POINTER);
        return false;
    }
    if (portEnable[0] != 0)
        sel->used[kEtChannelA] = 1;
    else if (portEnable[1] != 0)
        sel->used[kEtChannelB] = 1;
    for (int position = 2; position < 4; ++position) {
        if (portEnable[position] != 0) {
            ErrorSet(RUVOR_ERROR_INVALID_ARGUMENT, PositionRefusal(position));
            return false;
        }
    }
    sel->level[kEtChannelA] = levelDbm[0];
    sel->level[kEtChannelB] = levelDbm[1];
    return true;
}

namespace {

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

}  // namespace

// Checks, then the hardware, then the record: a refused step leaves the box,
// the gap time-out and the table as they were.
int CRuvOr_ET::StepAdd(const StepPorts& sel, unsigned* stepNumber, int seqType, int freqMHz,
                       unsigned gapUs, unsigned d, const std::function<void()>& write) {
    if (!Connected()) return errorCode;
    *stepNumber = 0;
    int refChannel = 0;
    int rc = StepCheck(hw, sel, seqType, freqMHz, d, &refChannel);
    if (rc != RUVOR_SUCCESS) return Record(rc);
    rc = StepHardwareSet(freqMHz, gapUs);
    if (rc != RUVOR_SUCCESS) return Record(rc);
    hw.refChannel = refChannel;
    if (hw.stepCount == 0) hw.pwrReg.PrtTableStart(seqType == kEtSeqTx ? kPrtKindTx : kPrtKindRx);
    write();
    *stepNumber = StepCommit(hw);
    return Record(RegulationStepEnter(hw, sel, *stepNumber));
}

int CRuvOr_ET::TxStepAdd(const StepPorts& sel, unsigned* stepNumber, unsigned a, unsigned b,
                         unsigned c, unsigned d, int freqMHz, unsigned gapUs) {
    return StepAdd(sel, stepNumber, kEtSeqTx, freqMHz, gapUs, d, [&] {
        Z21TxStepFields f = TxFields(sel);
        TxStepWrite(f, a, b, c, d);
    });
}

int CRuvOr_ET::RxStepAdd(const StepPorts& sel, unsigned* stepNumber, unsigned enable,
                         unsigned packetCount, unsigned paramA, unsigned paramB, unsigned segment,
                         int freqMHz, unsigned gapUs) {
    return StepAdd(sel, stepNumber, kEtSeqRx, freqMHz, gapUs, 0, [&] {
        Z21RxStepFields f = RxFields(hw, sel);
        RxStepWrite(f, enable, packetCount, paramA, paramB, segment);
    });
}

int CRuvOr_ET::SeqStepAddTx(unsigned, unsigned* stepNumber, int port, unsigned a, unsigned b,
                            unsigned c, unsigned d, int freqMHz, unsigned gapUs, double,
                            double levelDbm) {
    if (stepNumber == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!SinglePortSelect(port, levelDbm, sel.used, sel.level)) return errorCode;
    return TxStepAdd(sel, stepNumber, a, b, c, d, freqMHz, gapUs);
}

int CRuvOr_ET::SeqStepAddTxMultiPort(unsigned, unsigned* stepNumber, const unsigned portEnable[4],
                                     unsigned a, unsigned b, unsigned c, unsigned d, int freqMHz,
                                     unsigned gapUs, const double*, const double levelDbm[4]) {
    if (stepNumber == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!MultiPortSelect(portEnable, levelDbm, &sel)) return errorCode;
    return TxStepAdd(sel, stepNumber, a, b, c, d, freqMHz, gapUs);
}

int CRuvOr_ET::SeqStepAddRx(unsigned, unsigned* stepNumber, int port, unsigned enable,
                            unsigned packetCount, unsigned paramA, unsigned paramB,
                            unsigned segment, int freqMHz, unsigned gapUs, double,
                            double levelDbm) {
    if (stepNumber == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!SinglePortSelect(port, levelDbm, sel.used, sel.level)) return errorCode;
    return RxStepAdd(sel, stepNumber, enable, packetCount, paramA, paramB, segment, freqMHz, gapUs);
}

int CRuvOr_ET::SeqStepAddRxMultiPort(unsigned, unsigned* stepNumber, const unsigned portEnable[4],
                                     unsigned enable, unsigned packetCount, unsigned paramA,
                                     unsigned paramB, unsigned segment, int freqMHz, unsigned gapUs,
                                     const double*, const double levelDbm[4]) {
    if (stepNumber == nullptr) return Record(RUVOR_ERROR_NULL_POINTER);
    StepPorts sel;
    if (!MultiPortSelect(portEnable, levelDbm, &sel)) return errorCode;
    return RxStepAdd(sel, stepNumber, enable, packetCount, paramA, paramB, segment, freqMHz, gapUs);
}

int CRuvOr_ET::SeqStepGainOffsetGet(unsigned, unsigned step, int port, double* gainOffsetDb) {
    unsigned ch = 0;
    if (!PortOpStart(port, gainOffsetDb, &ch)) return errorCode;
    if (hw.seqType != kEtSeqTx && hw.seqType != kEtSeqRx) return Record(RUVOR_SUCCESS);
    if (step == 0 || step > static_cast<unsigned>(hw.stepCount))
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    *gainOffsetDb = 0.0;
    const PrtPwrRegTbl& t = hw.pwrReg;
    if (t.resultTable == nullptr || t.resultRows < 1 || t.resultCols < kPrtCols)
        return Record(RUVOR_ERROR_MW_TABLE);
    // Step n can only stand in row n - 1 (rows are written by step number;
    // a row no step was written to holds step 0), so the row is found
    // directly instead of by a scan per step and port.
    if (step > static_cast<unsigned>(t.resultRows)) return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    const double* row = t.resultTable + static_cast<size_t>(step - 1) * t.resultCols;
    if (static_cast<unsigned>(static_cast<int>(row[kPrtColStep])) != step)
        return Record(RUVOR_ERROR_INVALID_ARGUMENT);
    if (static_cast<int>(row[kPrtColValid]) == 0) return Record(RUVOR_ERROR_MW_TABLE);
    *gainOffsetDb = row[kPrtColOffset];
    return Record(RUVOR_SUCCESS);
}

}  // namespace RuvOr
