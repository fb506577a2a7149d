#include "drivers/box/PrtPwrRegTbl.h"

#include <cstring>

#include "codes/ruvor_errors.h"

namespace RuvOr {

namespace {

// A level replaces the current start level only when it differs by more than
// this, so that rounding noise does not move the start row.
constexpr double kStartRowTolerance = 0.01;

}  // namespace

void PrtPwrRegTbl::PrtTableStart(int kind) {
    tableKind = kind;
    tableRows = kPrtRows;
    tableCols = kPrtCols;
    std::memset(stepTable, 0, sizeof(stepTable));
    startLevel = 0.0;
    startRow = 0;
    computed = 0;
}

int PrtPwrRegTbl::PrtStepTrigCheck(unsigned step, double) const {
    if (step == 0 || step > static_cast<unsigned>(tableRows) || step > kPrtRows)
        return RUVOR_ERROR_INVALID_ARGUMENT;
    return RUVOR_SUCCESS;
}

int PrtPwrRegTbl::StepColumnSet(unsigned step, int column, double value) {
    if (PrtStepTrigCheck(step, 0.0) != RUVOR_SUCCESS) return RUVOR_ERROR_INVALID_ARGUMENT;
    double* row = stepTable[step - 1];
    row[kPrtColStep] = step;
    row[column] = value;
    computed = 0;
    return RUVOR_SUCCESS;
}

int PrtPwrRegTbl::PrtStepFreqSet(unsigned step, double freqHz) {
    return StepColumnSet(step, kPrtColFreqHz, freqHz);
}

int PrtPwrRegTbl::PrtStepLevelSet(unsigned step, double levelDbm) {
    return StepColumnSet(step, kPrtColLevel, levelDbm);
}

int PrtPwrRegTbl::PrtPwrRegTblCompute() {
    if (tableKind != kPrtKindTx && tableKind != kPrtKindRx) return RUVOR_ERROR_STEP_TYPE;
    int rows = tableRows < 0 ? 0 : (tableRows > kPrtRows ? kPrtRows : tableRows);
    // A receive sequence starts from its highest level, a transmit one from
    // its lowest.
    const bool highest = tableKind == kPrtKindRx;
    int start = 0;
    for (int r = 1; r < rows; ++r) {
        double diff = stepTable[r][kPrtColLevel] - stepTable[start][kPrtColLevel];
        if (highest ? diff > kStartRowTolerance : -diff > kStartRowTolerance) start = r;
    }
    const double base = stepTable[start][kPrtColLevel];
    for (int r = 0; r < rows; ++r) {
        double level = stepTable[r][kPrtColLevel];
        stepTable[r][kPrtColRelative] = highest ? level - base : base - level;
    }
    if (rows > 0) stepTable[start][kPrtColRelative] = 0.0;
    startRow = start;
    startLevel = base;
    computed = 1;
    return RUVOR_SUCCESS;
}

}  // namespace RuvOr
