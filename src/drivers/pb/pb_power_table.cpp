// The middleware power-regulation table of a PB sequence: fetched at load
// time, logged row by row, checked for steps that cannot be regulated and
// merged into the step records before they are downloaded.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "codes/ruvor_errors.h"
#include "drivers/pb/PB_HwControl.h"

namespace RuvOr {

namespace {

// Table values truncated toward zero; values no integer can hold give 0.
int64_t Truncate(double value) {
    // Written as a negated comparison so that NaN ends up here as well. The bound lies below 2^63
    // (about 9.22e18), because converting a double that int64_t cannot hold is undefined
    // behaviour. A value of -2.7 becomes -2.
    if (!(std::fabs(value) < 9.0e18)) return 0;
    return static_cast<int64_t>(value);
}

// Saturates instead of wrapping: 3e9 gives 2147483647. Values that Truncate already turned into 0,
// such as 1e19, stay 0.
int TruncateToInt(double value) {
    const int64_t v = Truncate(value);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int>(v);
}

// Low bits of the truncated value, as a record field keeps them.
unsigned LowBits(double value) {
    // Negative values wrap as in two's complement: -1.0 gives 0xFFFFFFFF, of which an 8-bit field
    // keeps 255. A code of 300.0 ends up as 44 in such a field.
    return static_cast<unsigned>(static_cast<uint64_t>(Truncate(value)) & 0xFFFFFFFFu);
}

// Tests the truncated value, so 0.5 and NaN count as invalid and -1 as valid.
bool RowValid(const double* row) {
    return Truncate(row[PB_PWR_COL_VALID]) != 0;
}

}  // namespace

// Decodes the record, changes the table fields and encodes it again, because encoding rewrites all
// 16 bytes; starting from empty fields would wipe the packet count or capture settings already
// stored. The row must reach at least to column 5.
void PB_HwControl::MergeRow(int step, const double* row) {
    if (seqType == PB_SEQ_RX) {
        PbRxStepFields f = PbRxStepDecode(rxSteps[step]);
        f.pwrTableCode = LowBits(row[PB_PWR_COL_CODE]);
        f.pwrTableWordA = LowBits(row[PB_PWR_COL_WORD_A]);
        f.pwrTableWordB = LowBits(row[PB_PWR_COL_WORD_B]);
        PbRxStepEncode(f, &rxSteps[step]);
    } else {
        // Column 4 is not merged on the transmit side: there it is a gain offset in dB, which
        // PwrTableGainOffset hands out.
        PbTxStepFields f = PbTxStepDecode(txSteps[step]);
        f.pwrTableCode = LowBits(row[PB_PWR_COL_CODE]);
        PbTxStepEncode(f, &txSteps[step]);
    }
}

// Needs the sequence type and the steps in place, and has to run before StepTableDownload, which
// sends the records as they stand. An invalid row makes the result an error but does not stop the
// merge.
int PB_HwControl::MwPwrRegTblFetch(int* invalidStep) {
    int invalid = 0;
    if (invalidStep != nullptr) *invalidStep = 0;
    if (seqType != PB_SEQ_RX && seqType != PB_SEQ_TX) return RUVOR_ERROR_STEP_TYPE;
    const bool rx = seqType == PB_SEQ_RX;

    int result = RUVOR_SUCCESS;
    // Cleared before the command goes out, so that a refused fetch cannot leave an earlier table
    // readable.
    pwrTableDelivered = false;
    if (channel.SendMiddlewareCommand(rx ? "rare_vsg_get_table" : "rare_vsa_get_table") != 0) {
        // The view keeps what it had, but nothing reads it any more.
        result = RUVOR_ERROR_MW_TABLE;
    } else {
        channel.LogPrint("%s", rx ? "Vsg Table" : "Vsa Table");
        const duvedHndl* t = channel.tester;
        pwrTable = rx ? t->vsgTableData : t->vsaTableData;
        pwrTableRows = rx ? t->vsgTableRows : t->vsaTableRows;
        pwrTableCols = rx ? t->vsgTableCols : t->vsaTableCols;
        pwrTableDelivered = pwrTable != nullptr && pwrTableCols >= PB_PWR_MIN_COLS;
        if (!pwrTableDelivered) result = RUVOR_ERROR_MW_TABLE;
    }

    // Zero rows make both loops below do nothing, so an undelivered table is neither read nor
    // merged.
    const int rows = pwrTableDelivered && pwrTableRows > 0 ? pwrTableRows : 0;
    for (int r = 0; r < rows; ++r) {
        const double* row = pwrTable + static_cast<ptrdiff_t>(r) * pwrTableCols;
        if (channel.logLevel != 0) {
            channel.LogPrint("\n");
            for (int c = 0; c < pwrTableCols; ++c) {
                if (rx)
                    channel.LogPrint("%f  ", row[c]);
                else if (c == PB_PWR_COL_WORD_B)
                    channel.LogPrint("%6.2f ", row[c]);
                else
                    channel.LogPrint("%4.0f ", row[c]);
            }
        }
        // The loop goes on after a bad row, so the last one is reported: with steps 3 and 7
        // invalid, *invalidStep is 7. As 0 is also its starting value, only the return code tells
        // whether there was an error.
        if (!RowValid(row)) {
            invalid = TruncateToInt(row[PB_PWR_COL_STEP]);
            channel.LogPrint("\nStep %d invalid\n", invalid);
            result = RUVOR_ERROR_MW_TABLE;
        }
    }
    if (invalidStep != nullptr) *invalidStep = invalid;

    // Steps without a row of their own keep their records as they are.
    for (int i = 0; i < stepCount && i < rows; ++i)
        MergeRow(i, pwrTable + static_cast<ptrdiff_t>(i) * pwrTableCols);

    if (!rx) {
        // Taken even when the fetch failed; without an analyser port the earlier level stays.
        if (DuvedVsaPort* vsa = channel.VsaPort()) vsaStartPwr = vsa->rfAmplDb;
        channel.LogPrint("\nMwPwrRegTbl_VsaStartPwr: %f\n", vsaStartPwr);
    }
    return result;
}

// Searches by the step number in column 0, and the first match wins. The returned row lies in the
// tester's memory, so it must not be freed or kept across another fetch.
const double* PB_HwControl::PwrTableRowOf(unsigned step) const {
    if (!pwrTableDelivered) return nullptr;
    for (int r = 0; r < pwrTableRows; ++r) {
        const double* row = pwrTable + static_cast<ptrdiff_t>(r) * pwrTableCols;
        if (Truncate(row[PB_PWR_COL_STEP]) == static_cast<int64_t>(step)) return row;
    }
    return nullptr;
}

// Leaves *gainOffsetDb alone on every error; a null pointer turns the call into a mere check. The
// sequence type is not tested here, and the value is in dB only for a transmit table.
int PB_HwControl::PwrTableGainOffset(unsigned step, double* gainOffsetDb) const {
    if (!pwrTableDelivered || pwrTableRows < 1) return RUVOR_ERROR_MW_TABLE;
    const double* row = PwrTableRowOf(step);
    if (row == nullptr) return RUVOR_ERROR_INVALID_ARGUMENT;
    if (!RowValid(row)) return RUVOR_ERROR_MW_TABLE;
    if (gainOffsetDb != nullptr) *gainOffsetDb = row[PB_PWR_COL_WORD_B];
    return RUVOR_SUCCESS;
}

// A missing table, a missing row and an invalid row all give false; PwrTableGainOffset tells a
// missing row from the other two.
bool PB_HwControl::PwrTableStepRegulated(unsigned step) const {
    const double* row = PwrTableRowOf(step);
    return row != nullptr && RowValid(row);
}

}  // namespace RuvOr
