// PB power regulation: middleware tables of any shape and content merged
// into the step records of a receive or transmit sequence, then looked up
// per step and downloaded.
//
// The input chooses the sequence type, the step count, the table's rows and
// columns and whether it has data at all, then the table values (raw doubles,
// NaN and infinities included); what is left answers the commands.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "channel/logger_switch.h"
#include "codes/ruvor_errors.h"
#include "drivers/pb/PB_HwControl.h"
#include "fuzz_input.h"
#include "fuzz_tester.h"

using namespace RuvOr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int seqType = static_cast<int>(in.IntInRange(0, 3));
    const int stepCount = static_cast<int>(in.IntInRange(0, PB_MAX_STEPS));
    const int rows = static_cast<int>(in.IntInRange(-2, 300));
    const int cols = static_cast<int>(in.IntInRange(-2, 24));
    const bool hasData = in.Bool();
    const unsigned logLevel = static_cast<unsigned>(in.IntInRange(0, 2));

    const size_t cells = static_cast<size_t>(rows > 0 ? rows : 0) * (cols > 0 ? cols : 0);
    std::vector<double> table(cells + 1, 0.0);
    for (size_t i = 0; i < cells && in.Remaining() >= sizeof(double); ++i)
        table[i] = in.RawDouble(0.0);
    size_t replySize = 0;
    const uint8_t* replies = in.Rest(&replySize);

    FuzzTester tester(replies, replySize);
    double* tableData = hasData ? table.data() : nullptr;
    tester.vsaTableData = tester.vsgTableData = tableData;
    tester.vsaTableRows = tester.vsgTableRows = rows;
    tester.vsaTableCols = tester.vsgTableCols = cols;

    auto hw = std::make_unique<PB_HwControl>();
    PbLoggerSwitch().on = FuzzLogAllowed();
    hw->channel.tester = &tester;
    hw->channel.logLevel = logLevel;
    hw->seqType = seqType;
    hw->stepCount = stepCount;

    int invalidStep = -1;
    const int rc = hw->MwPwrRegTblFetch(&invalidStep);
    if (rc != RUVOR_SUCCESS && rc != RUVOR_ERROR_MW_TABLE && rc != RUVOR_ERROR_STEP_TYPE)
        std::abort();
    for (unsigned step = 0; step < 4; ++step) {
        double offset = 0.0;
        hw->PwrTableGainOffset(step, &offset);
    }
    if (seqType == PB_SEQ_RX || seqType == PB_SEQ_TX) hw->StepTableDownload();
    PbLoggerSwitch().on = false;
    return 0;
}
