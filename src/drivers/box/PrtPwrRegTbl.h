// Port power-regulation table of the ET: one row per sequence step with the
// step's frequency and reference-channel level, from which the tester's one
// start level and the per-step attenuator settings are computed.
#pragma once

namespace RuvOr {

constexpr int kPrtRows = 256;
constexpr int kPrtCols = 10;

// Columns of a row.
enum PrtColumn : int {
    kPrtColStep = 0,
    kPrtColFreqHz = 1,
    kPrtColLevel = 2,     // reference-channel level, dBm
    kPrtColRelative = 3,  // level relative to the start row, lowered by 15 dB
    kPrtColAttnIndex = 4,
    kPrtColGainError = 5,
    kPrtColOffset = 6,  // gain error (receive) or gain error plus column 3 (transmit)
    kPrtColValid = 9,
};

// Table kinds.
enum : int {
    kPrtKindTx = 0,
    kPrtKindRx = 1,
    kPrtKindNone = 2,
};

struct PrtPwrRegTbl {
    double stepTable[kPrtRows][kPrtCols] = {};
    int tableKind = kPrtKindNone;
    int tableRows = 0;
    int tableCols = 0;
    int computed = 0;
    double startLevel = 0.0;
    int startRow = 0;
    double* resultTable = nullptr;  // view of stepTable after evaluation
    int resultRows = 0;
    int resultCols = 0;
    double StartPwr = -99.0;
    int startStep = 0;

    // Starts the table of a new sequence (kind kPrtKindTx or kPrtKindRx).
    void PrtTableStart(int kind);
    // Step n (1-based) is row n - 1; -100 for step 0 or beyond tableRows.
    int PrtStepFreqSet(unsigned step, double freqHz);
    int PrtStepLevelSet(unsigned step, double levelDbm);
    int PrtStepTrigCheck(unsigned step, double level) const;
    // Start row and relative levels; -109 when no table was started.
    int PrtPwrRegTblCompute();

private:
    // Column 0 = step, `column` = value of row step - 1.
    int StepColumnSet(unsigned step, int column, double value);
};

}  // namespace RuvOr
