// The port power-regulation table: step rows and the start-row choice.
#include <gtest/gtest.h>

#include "drivers/box/PrtPwrRegTbl.h"

namespace {

using RuvOr::PrtPwrRegTbl;

// Steps are numbered from 1 while rows count from 0. The row count is stored by hand once the rows
// are filled, and the compute step works from it.
void Fill(PrtPwrRegTbl& t, int kind, std::initializer_list<double> levels) {
    t.PrtTableStart(kind);
    unsigned step = 1;
    for (double level : levels) {
        ASSERT_EQ(0, t.PrtStepFreqSet(step, 2412e6));
        ASSERT_EQ(0, t.PrtStepLevelSet(step, level));
        ++step;
    }
    t.tableRows = static_cast<int>(levels.size());
}

// The relative column is level minus start level, so -70 against -60 gives -10 and the start row
// itself gives 0.
TEST(PrtPwrRegTbl, ReceiveStartsFromTheHighestLevelBeyondTheTolerance) {
    PrtPwrRegTbl t;
    Fill(t, RuvOr::kPrtKindRx, {-70.0, -60.0, -60.005, -80.0});
    ASSERT_EQ(0, t.PrtPwrRegTblCompute());
    EXPECT_EQ(1, t.startRow);
    EXPECT_DOUBLE_EQ(-60.0, t.startLevel);
    const double relative[] = {-10.0, 0.0, -0.005, -20.0};
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(relative[r], t.stepTable[r][3], 1e-9) << r;
    EXPECT_EQ(1, t.computed);
}

// Row 3 is lower by only 0.005, which is within the tolerance, so row 1 stays the start. The sign
// is reversed from receive: start minus level, 5 - 10 = -5.
TEST(PrtPwrRegTbl, TransmitStartsFromTheLowestLevelBeyondTheTolerance) {
    PrtPwrRegTbl t;
    Fill(t, RuvOr::kPrtKindTx, {10.0, 5.0, 5.005, 4.995});
    ASSERT_EQ(0, t.PrtPwrRegTblCompute());
    EXPECT_EQ(1, t.startRow);
    const double relative[] = {-5.0, 0.0, -0.005, 0.005};
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(relative[r], t.stepTable[r][3], 1e-9) << r;
}

TEST(PrtPwrRegTbl, StepNumbersAndTableKind) {
    PrtPwrRegTbl t;
    EXPECT_EQ(-109, t.PrtPwrRegTblCompute());  // no table started
    t.PrtTableStart(RuvOr::kPrtKindRx);
    // Valid steps are 1 to 256, and step 256 lands in row 255, with its number in column 0 and its
    // level in column 2.
    EXPECT_EQ(-100, t.PrtStepFreqSet(0, 1.0));
    EXPECT_EQ(-100, t.PrtStepLevelSet(257, 1.0));
    EXPECT_EQ(0, t.PrtStepLevelSet(256, -42.0));
    EXPECT_DOUBLE_EQ(256.0, t.stepTable[255][0]);
    EXPECT_DOUBLE_EQ(-42.0, t.stepTable[255][2]);
    t.tableRows = 0;
    EXPECT_EQ(0, t.PrtPwrRegTblCompute());  // no rows: only the start level of row 0
    EXPECT_EQ(-100, t.PrtStepTrigCheck(1, 0.0));
}

}  // namespace
