// Power regulation of the ET: the tester plays the whole sequence at one
// start level and the Z21 attenuator of each step's reference channel takes
// up that step's difference.
#include <cmath>

#include "drivers/box/ET_HwControl.h"

namespace RuvOr {

namespace {

// The Z21 channel sits in the path with a fixed -15 dB.
constexpr double kChannelGainDb = 15.0;

}  // namespace

int ET_HwControl::PrtPwrRegTblEvaluate(int* invalidStep) {
    int invalid = 0;
    if (invalidStep != nullptr) *invalidStep = 0;
    if (seqType != kEtSeqTx && seqType != kEtSeqRx) return RUVOR_ERROR_STEP_TYPE;
    const bool receive = seqType == kEtSeqRx;

    PrtPwrRegTbl& t = pwrReg;
    t.tableRows = stepCount;
    if (t.PrtPwrRegTblCompute() != RUVOR_SUCCESS) return RUVOR_ERROR_MW_TABLE;

    if (receive) {
        channel.LogPrint("Vsg Table:\n");
        t.StartPwr = t.startLevel + kChannelGainDb;
    } else {
        channel.LogPrint("Vsa Table");
        t.StartPwr = t.startLevel - kChannelGainDb;
    }
    t.startStep = t.startRow;
    t.resultTable = &t.stepTable[0][0];
    t.resultRows = t.tableRows;
    t.resultCols = t.tableCols;

    const int rows = t.tableRows;
    for (int r = 0; r < rows; ++r) t.stepTable[r][kPrtColRelative] -= kChannelGainDb;

    if (receive) {
        channel.LogPrint("\nVSG start power: %.2f,\n calc from step: %d\n", t.StartPwr,
                         t.startStep);
    } else {
        channel.LogPrint("\nVSA start power: %.2f, calc from step: %d\n", t.StartPwr,
                         t.startStep + 1);
    }

    // The steps of one sequence may address either instrument port, so row r
    // is regulated and merged on the channel step r + 1 was added on, not on
    // the last step's refChannel.
    const unsigned freqMHz = SeqFreqMHz();
    bool anyInvalid = false;
    for (int r = 0; r < rows; ++r) {
        double* row = t.stepTable[r];
        double index = 0.0;
        double error = 0.0;
        const unsigned ref = static_cast<unsigned>(stepRefChannel[r]);
        const double relative = row[kPrtColRelative];
        // A refused or spoiled setup leaves the box in a state nobody knows:
        // no row of this table can be trusted.
        if (AbUniformSetup(ref, freqMHz, relative, &index, &error) != RUVOR_SUCCESS)
            return RUVOR_ERROR_INSTRUMENT;
        row[kPrtColAttnIndex] = index;
        row[kPrtColGainError] = error;
        row[kPrtColOffset] = receive ? error : error + relative;
        // A step whose attenuation is beyond the box's range cannot be
        // regulated (the box plays the nearest gain it has).
        row[kPrtColValid] = BoxGainPlayable(relative) == relative ? 1.0 : 0.0;
        if (channel.logLevel != 0) {
            channel.LogPrint("\n");
            for (int c = 0; c < t.tableCols; ++c) channel.LogPrint("%f  ", row[c]);
            if (receive) channel.LogPrint("\n");
        }
        if (static_cast<int>(row[kPrtColValid]) == 0) {
            const int step = static_cast<int>(row[kPrtColStep]);
            channel.LogPrint("\nStep %d invalid\n", step);
            invalid = step;
            anyInvalid = true;
        }
    }
    if (invalidStep != nullptr) *invalidStep = invalid;

    // The steps that can be regulated are, whatever the others: they play
    // at their levels, and the others are reported as not regulated.
    for (int i = 0; i < stepCount; ++i) {
        if (static_cast<int>(t.stepTable[i][kPrtColValid]) == 0) continue;
        const int index = static_cast<int>(t.stepTable[i][kPrtColAttnIndex]);
        Z21StepAttnIndexSet(steps[i], static_cast<unsigned>(stepRefChannel[i]),
                            static_cast<uint8_t>(index & 0xFF));
    }
    return anyInvalid ? RUVOR_ERROR_MW_TABLE : RUVOR_SUCCESS;
}

}  // namespace RuvOr
