// PB sequences end to end on replies from the input: the middleware step
// commands, the regulation table fetched at load, the download check, the
// register changes of enter and start, TxDone, the result read-back at stop
// and every result getter (sequence_run.h).
//
// Input: the first byte chooses the sequence (sequence_run.h); the rest are
// reply lines (middleware statuses and TxDone take lines too, see
// fuzz_tester.h). The connect is answered by fixed replies, and the tester
// offers a regulation table with one valid row per step.
#include <cstdint>
#include <memory>
#include <vector>

#include "channel/logger_switch.h"
#include "codes/ruvor_errors.h"
#include "drivers/pb/CRuvOr_PB.h"
#include "fuzz_tester.h"
#include "sequence_run.h"

using namespace RuvOr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const unsigned steps = ((data[0] >> 1) & 7u) + 1;
    FuzzTester tester(data + 1, size - 1);
    tester.Prepend({"", "", "-1"});  // a device list of a negative count: a PB

    std::vector<double> table(steps * PB_PWR_MIN_COLS, 0.0);
    for (unsigned r = 0; r < steps; ++r) {
        double* row = &table[r * PB_PWR_MIN_COLS];
        row[PB_PWR_COL_STEP] = r;
        row[PB_PWR_COL_CODE] = 0x20 + r;
        row[PB_PWR_COL_WORD_B] = 0.5 * r;
        row[PB_PWR_COL_WORD_A] = 0x300 + r;
        row[PB_PWR_COL_VALID] = 1.0;
    }
    tester.vsaTableData = tester.vsgTableData = table.data();
    tester.vsaTableRows = tester.vsgTableRows = static_cast<int>(steps);
    tester.vsaTableCols = tester.vsgTableCols = PB_PWR_MIN_COLS;

    auto pb = std::make_unique<CRuvOr_PB>();
    PbLoggerSwitch().on = FuzzLogAllowed();
    pb->LogLevelSet(2);
    if (pb->Connect("PB0042", &tester) != RUVOR_SUCCESS) __builtin_trap();
    FuzzSequenceRun(*pb, data[0]);
    PbLoggerSwitch().on = false;
    return 0;
}
