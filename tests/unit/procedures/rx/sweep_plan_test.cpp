// Plan construction and the limit checks shared by the receiver sweeps.
#include "procedures/rx/sweep_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "DIzevIzi.h"
#include "frame/library_state.h"
#include "frame/model_limits.h"
#include "procedures/library_reset.h"

using namespace dizevizi;

namespace {

// Feeds entries to PlanSweep without any driver or tester. The planner answers in three places:
// the return code, the SweepPlan with extremes, offsets and flags, and the shared PerStore, which
// receives the levels and step counts. Refused plans write there too, so several tests check the
// store after an error.
class SweepPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The limits are set up after the reset, because every plan is checked against those of
        // the current model.
        LibraryResetForTests();
        ModelLimitsSetUp();
    }
    void TearDown() override { LibraryResetForTests(); }

    // Plans entries given as {start, stop, step}; packet count 100 each.
    int Plan(const std::vector<std::vector<double>>& entries, int modelType,
             AboveMaxPolicy policy = AboveMaxPolicy::kRefuse) {
        State().modelType = modelType;
        start_.clear();
        stop_.clear();
        step_.clear();
        for (const auto& e : entries) {
            start_.push_back(e[0]);
            stop_.push_back(e[1]);
            step_.push_back(e[2]);
        }
        // A count of 100 keeps the plan out of continuous output, which a 0 in the first entry
        // would select. The same array also serves as the port list, whose values the planner does
        // not check here.
        std::vector<int> packets(entries.size(), 100);
        std::vector<int> segments(entries.size(), 1);
        SweepRequest r{segments.data(),
                       start_.data(),
                       stop_.data(),
                       step_.data(),
                       packets.data(),
                       packets.data(),
                       static_cast<int>(entries.size())};
        return PlanSweep(r, policy, &plan_);
    }

    // Copies only the levels in use: the entry's row in the store is longer than its step count.
    static std::vector<double> Levels(int entry) {
        const PerResultsStore& s = PerStore();
        return std::vector<double>(s.perPowerLevel[entry],
                                   s.perPowerLevel[entry] + s.perStepCount[entry]);
    }

    std::vector<double> start_, stop_, step_;
    // Reused by successive Plan calls, so a test can see whether a value from the previous plan is
    // overwritten.
    SweepPlan plan_;
};

// The sign of the range gives the direction and the step only the distance. From -50 to -60 by 3,
// level -59 has not reached the stop, so -62 is added. Equal ends, or a step as tiny as 1e-6, give
// the start level alone.
TEST_F(SweepPlanTest, RangesBecomeLevelsEndingAtOrPastTheStop) {
    ASSERT_EQ(
        Plan({{-50, -60, 3}, {-60, -50, 3}, {-55, -55, 2}, {-40, -45, 1e-6}}, HXEXT_MODEL_MIMO), 0);
    EXPECT_EQ(PerStore().perTestCount, 4);
    EXPECT_EQ(Levels(0), (std::vector<double>{-50, -53, -56, -59, -62}));
    EXPECT_EQ(Levels(1), (std::vector<double>{-60, -57, -54, -51, -48}));
    EXPECT_EQ(Levels(2), (std::vector<double>{-55}));
    EXPECT_EQ(Levels(3), (std::vector<double>{-40}));
    // The minimum is the lowest level really planned, -62, not the requested stop of -60.
    EXPECT_EQ(plan_.minLevel, -62.0);
    EXPECT_EQ(plan_.maxLevel, -40.0);
}

TEST_F(SweepPlanTest, LevelsAreComputedFromTheStepIndex) {
    // 0.1 is not exact in binary: adding it 199 times drifts from 199 * 0.1.
    ASSERT_EQ(Plan({{-20.0, -39.9, 0.1}}, HXEXT_MODEL_PB), 0);
    ASSERT_EQ(PerStore().perStepCount[0], 200);
    // Compared for exact equality on purpose; a running sum would fail here. The range of 19.9 dB
    // makes 199 steps, thus 200 levels.
    for (int k = 0; k < 200; ++k) EXPECT_EQ(PerStore().perPowerLevel[0][k], -20.0 - k * 0.1);
}

// An entry holds at most 200 levels: 0 to -99.5 by 0.5 needs exactly 200, while -100 would need
// 201 and gives 17 with the count left at 200. The sum over the entries is limited as well: twice
// 128 levels pass, twice 150 give 18.
TEST_F(SweepPlanTest, StepLimitsPerEntryAndInAll) {
    struct Case {
        std::vector<std::vector<double>> entries;
        int rc;
        int stepsOfLast;  // perStepCount of the last entry afterwards
    } cases[] = {
        {{{0, -99.5, 0.5}}, 0, 200},
        {{{0, -100, 0.5}}, 17, 200},
        {{{-50, -60, -3}}, 17, 200},  // the step runs away from the stop level
        {{{-10, -84.5, 0.5}, {-10, -84.5, 0.5}}, 18, 150},
        {{{-10, -73.5, 0.5}, {-10, -73.5, 0.5}}, 0, 128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plan(c.entries, HXEXT_MODEL_PB), c.rc) << c.entries[0][1];
        EXPECT_EQ(PerStore().perStepCount[c.entries.size() - 1], c.stepsOfLast);
        EXPECT_EQ(PerStore().perTestCount, static_cast<int>(c.entries.size()));
    }
}

// The bad entry stands second, so the three levels of the good one before it must survive while
// its own count stays 0. A step that is not a number is refused even where start equals stop and
// no step would be needed.
TEST_F(SweepPlanTest, LevelsAndStepsThatAreNotNumbersAreRefused) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> bad[] = {
        {nan, -60, 1}, {-50, nan, 1},  {-50, -60, nan}, {-50, -50, nan},
        {inf, -60, 1}, {-50, -inf, 1}, {-50, -60, inf},
    };
    for (const auto& entry : bad) {
        EXPECT_EQ(Plan({{-50, -52, 1}, entry}, HXEXT_MODEL_PB), 17)
            << entry[0] << " " << entry[1] << " " << entry[2];
        EXPECT_EQ(PerStore().perStepCount[0], 3);
        EXPECT_EQ(PerStore().perStepCount[1], 0);
    }
}

TEST_F(SweepPlanTest, HighestLevelAgainstTheModelsMaximum) {
    struct Case {
        int model;
        double passes;
        double refused;
    } cases[] = {
        {HXEXT_MODEL_PB, 15.1, 15.11},      {HXEXT_MODEL_ET, -7.9, -7.89},
        {HXEXT_MODEL_ZELB, -16.91, -16.89}, {HXEXT_MODEL_MIMO, -8.9, -8.89},
        {HXEXT_MODEL_NONE, 0.1, 0.11},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Plan({{c.passes, c.passes - 10, 5}}, c.model), 0) << c.model;
        EXPECT_EQ(Plan({{c.refused, c.refused - 10, 5}}, c.model), 19) << c.model;
    }
}

TEST_F(SweepPlanTest, WarningPolicyRunsAPlanAboveTheMaximumButNotATooWideOne) {
    EXPECT_EQ(Plan({{-7.0, -10.0, 1}}, HXEXT_MODEL_ET, AboveMaxPolicy::kWarn), 0);
    EXPECT_TRUE(plan_.aboveModelMax);
    // The policy softens only the maximum. The range of 53 dB exceeds the 49 dB of this model and
    // is still refused, with the flag set all the same.
    EXPECT_EQ(Plan({{-7.0, -60.0, 1}}, HXEXT_MODEL_ET, AboveMaxPolicy::kWarn), 20);
    EXPECT_TRUE(plan_.aboveModelMax);
    EXPECT_EQ(Plan({{-9.0, -10.0, 1}}, HXEXT_MODEL_ET, AboveMaxPolicy::kWarn), 0);
    // The flag is worked out anew for each plan and does not stick from the one before.
    EXPECT_FALSE(plan_.aboveModelMax);
}

TEST_F(SweepPlanTest, PortOffsetsNarrowTheAllowedLevelSpread) {
    struct Case {
        int model;
        double spread;  // allowed without offsets
    } cases[] = {{HXEXT_MODEL_PB, 120.0},
                 {HXEXT_MODEL_ET, 49.0},
                 {HXEXT_MODEL_ZELB, 49.0},
                 {HXEXT_MODEL_MIMO, 49.0},
                 {HXEXT_MODEL_NONE, 110.0}};
    for (const Case& c : cases) {
        // Clears the offsets that the previous model's pass left behind.
        ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(0, 0, 0, 0), 0);
        EXPECT_EQ(Plan({{-20, -20 - c.spread, c.spread}}, c.model), 0) << c.model;
        EXPECT_EQ(Plan({{-20, -20.5 - c.spread, c.spread + 0.5}}, c.model), 20) << c.model;
        // Offsets count whatever ports an entry uses: 12 dB of offset spread.
        ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(0, -6, 0, 6), 0);
        // The spread of the offsets, 6 - (-6) = 12 dB, is taken from the allowance. With 49 dB
        // allowed, -30 to -67 uses 37 + 12 = 49 and passes; half a decibel more does not.
        EXPECT_EQ(Plan({{-30, -18 - c.spread, c.spread - 12}}, c.model), 0) << c.model;
        EXPECT_EQ(Plan({{-30, -17.5 - c.spread, c.spread - 11.5}}, c.model), 20) << c.model;
        // The plan was just refused with 20, yet it carries the offsets that were used for the
        // check.
        EXPECT_EQ(plan_.lowestOffset, -6.0);
        EXPECT_EQ(plan_.highestOffset, 6.0);
    }
}

TEST_F(SweepPlanTest, EntryChecks) {
    State().modelType = HXEXT_MODEL_PB;
    // One element more than the 30 entries allowed, so that the count of 31 is still backed by
    // real memory.
    int ints[31] = {};
    double levels[31] = {};
    double steps[31] = {};
    for (int count : {0, 31, -1}) {
        SweepRequest r{ints, levels, levels, steps, ints, ints, count};
        EXPECT_EQ(PlanSweep(r, AboveMaxPolicy::kRefuse, &plan_), 16) << count;
    }
    SweepRequest thirty{ints, levels, levels, steps, ints, ints, 30};
    // The array stands for segments, packets and ports at once. Its first element as a packet
    // count of 1 makes this a sequence plan; the zero counts in later entries are accepted.
    ints[0] = 1;
    EXPECT_EQ(PlanSweep(thirty, AboveMaxPolicy::kRefuse, &plan_), 0);
    EXPECT_EQ(plan_.testCount, 30);

    // Continuous output: one entry, its step cleared.
    ints[0] = 0;
    // A step other than 0, so that the clearing in the caller's array can be seen.
    steps[0] = 3.0;
    levels[0] = -40.0;
    SweepRequest five{ints, levels, levels, steps, ints, ints, 5};
    EXPECT_EQ(PlanSweep(five, AboveMaxPolicy::kRefuse, &plan_), 0);
    EXPECT_TRUE(plan_.continuous);
    EXPECT_EQ(plan_.testCount, 1);
    EXPECT_EQ(PerStore().perTestCount, 1);
    EXPECT_EQ(steps[0], 0.0);

    SweepRequest nullArrays[] = {
        {nullptr, levels, levels, steps, ints, ints, 1},
        {ints, nullptr, levels, steps, ints, ints, 1},
        {ints, levels, nullptr, steps, ints, ints, 1},
        {ints, levels, levels, nullptr, ints, ints, 1},
        {ints, levels, levels, steps, nullptr, ints, 1},
        {ints, levels, levels, steps, ints, nullptr, 1},
    };
    // Each array is required, even for continuous output, which the packet count of 0 would select
    // here.
    for (SweepRequest& r : nullArrays) EXPECT_EQ(PlanSweep(r, AboveMaxPolicy::kRefuse, &plan_), 1);
}

}  // namespace
