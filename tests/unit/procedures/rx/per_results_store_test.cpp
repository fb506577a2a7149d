// The PER results store seen through its exported readers, reset and offsets.
#include "procedures/rx/per_results_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DIzevIzi.h"
#include "frame/library_state.h"
#include "per_readout.h"
#include "procedures/library_reset.h"

using namespace dizevizi;

namespace {

using Readout = PerReadout;
constexpr auto kGeneric = PerReadout::kGeneric;
constexpr auto kPb = PerReadout::kPb;
constexpr auto kEt = PerReadout::kEt;

// The store is shared state behind PerStore(), so it is reset on both sides of each test;
// otherwise a plan left by one test would make indices valid in the next.
class PerResultsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { LibraryResetForTests(); }
    void TearDown() override { LibraryResetForTests(); }

    // One entry of one step at `level` with `gainError` on every port.
    static void StoreOneStep(double level, double gainError) {
        PerResultsStore& s = PerStore();
        // The readers accept an index only below perTestCount, so this makes entry 0 readable, and
        // perStepCount sets how many steps it reports.
        s.perTestCount = 1;
        s.perStepCount[0] = 1;
        s.perPowerLevel[0][0] = level;
        for (double& e : s.perPortGainError[0][0]) e = gainError;
        s.perPacketsSent[0][0] = 1000;
        s.perPacketsReceived[0][0] = 990;
        s.perRate[0][0] = 1.0;
        s.perResultPower1[0][0] = -61.5;
        s.perResultPower2[0][0] = -62.5;
    }
};

TEST_F(PerResultsStoreTest, EveryReaderRefusesIndicesOutsideTheLastPlan) {
    for (PerReadout::Reader reader : {kGeneric, kPb, kEt}) {
        Readout r = PerReadout::Read(reader, 0);
        EXPECT_EQ(r.rc, 15) << "before any sweep, reader " << reader;
        EXPECT_EQ(r.steps, -1) << "nothing written";
    }
    // A count of 3 makes 0 to 2 valid, so 2 is the last index accepted and 3 the first refused.
    PerStore().perTestCount = 3;
    PerStore().perStepCount[2] = 1;
    for (PerReadout::Reader reader : {kGeneric, kPb, kEt}) {
        EXPECT_EQ(PerReadout::Read(reader, 2).rc, 0);
        EXPECT_EQ(PerReadout::Read(reader, 3).rc, 15);
        EXPECT_EQ(PerReadout::Read(reader, -1).rc, 15);
    }
}

TEST_F(PerResultsStoreTest, ReadersReportLevelsAtThePortsByTheirOwnFormula) {
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(1.0, 0.0, 0.0, 0.0), 0);
    StoreOneStep(-60.0, 0.2);
    Readout generic = PerReadout::Read(kGeneric, 0);
    Readout et = PerReadout::Read(kEt, 0);
    Readout pb = PerReadout::Read(kPb, 0);
    ASSERT_EQ(generic.rc, 0);
    EXPECT_EQ(generic.steps, 1);
    // The generic and ET readers add offset and gain error: -60 + 1 + 0.2 = -58.8 on port 0, and
    // -59.8 on port 1, whose offset is 0. The PB reader leaves the offset out, so both of its
    // ports read -59.8.
    EXPECT_DOUBLE_EQ(generic.level[0][0], -58.8);
    EXPECT_DOUBLE_EQ(generic.level[0][1], -59.8);
    EXPECT_DOUBLE_EQ(et.level[0][0], -58.8);
    EXPECT_DOUBLE_EQ(pb.level[0][0], -59.8);
    EXPECT_DOUBLE_EQ(pb.level[0][1], -59.8);
    for (const Readout* r : {&generic, &et, &pb}) {
        EXPECT_EQ(r->sent[0], 1000);
        EXPECT_EQ(r->received[0], 990);
        EXPECT_DOUBLE_EQ(r->per[0], 1.0);
    }
    EXPECT_DOUBLE_EQ(pb.power1[0], -61.5);
    EXPECT_DOUBLE_EQ(et.power2[0], -62.5);
}

TEST_F(PerResultsStoreTest, PortOffMarkIsComparedWithTolerance) {
    // A gain error of about -999 marks a port as off. The generic and ET readers then return the
    // mark itself, without level or offset, while the PB reader still adds: -60 - 999 = -1059. A
    // difference of 0.0005 still counts as the mark; 0.01 does not, so -998.99 is summed as usual
    // to -1057.99.
    struct Case {
        double gainError;
        double generic;  // generic and ET readers
        double pb;
    } cases[] = {
        {-999.0, -999.0, -1059.0},
        {-999.0005, -999.0005, -1059.0005},
        {-998.99, -60.0 - 998.99 + 1.0, -60.0 - 998.99},
    };
    // With a nonzero offset on every port, a reader that added it to the off mark would return
    // -998 and fail the first case.
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(1.0, 1.0, 1.0, 1.0), 0);
    for (const Case& c : cases) {
        StoreOneStep(-60.0, c.gainError);
        EXPECT_DOUBLE_EQ(PerReadout::Read(kGeneric, 0).level[0][0], c.generic) << c.gainError;
        EXPECT_DOUBLE_EQ(PerReadout::Read(kEt, 0).level[0][3], c.generic) << c.gainError;
        EXPECT_DOUBLE_EQ(PerReadout::Read(kPb, 0).level[0][0], c.pb) << c.gainError;
    }
}

TEST_F(PerResultsStoreTest, EntryWithoutStepsReportsZeroAndLeavesTheArrays) {
    PerStore().perTestCount = 2;
    PerStore().perStepCount[1] = 0;
    Readout r;
    // The marker shows that the call leaves the array alone. Entry 1 lies inside the plan of two,
    // so having no steps is a success with count 0 and not code 15.
    r.per[0] = 42.0;
    r.rc = HXEXT_MpsGetRxPerResults(1, r.level, r.sent, r.received, r.per, &r.steps);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.steps, 0);
    EXPECT_EQ(r.per[0], 42.0);
}

TEST_F(PerResultsStoreTest, NullOutputsAreRefusedWithoutWriting) {
    StoreOneStep(-60.0, 0.0);
    Readout r;
    EXPECT_EQ(HXEXT_MpsGetRxPerResults(0, nullptr, r.sent, r.received, r.per, &r.steps), 1);
    EXPECT_EQ(HXEXT_MpsGetRxPerResults(0, r.level, r.sent, r.received, r.per, nullptr), 1);
    EXPECT_EQ(HXEXT_MpsGetRxPerResults_PB(0, r.level, r.sent, r.received, nullptr, r.power2, r.per,
                                          &r.steps),
              1);
    EXPECT_EQ(HXEXT_MpsGetRxPerResults_ET(0, r.level, r.sent, nullptr, r.power1, r.power2, r.per,
                                          &r.steps),
              1);
    // Entry 0 holds valid data, so these untouched start values show that all pointers are checked
    // before the first output is written.
    EXPECT_EQ(r.steps, -1);
    EXPECT_EQ(r.sent[0], 0);
}

TEST_F(PerResultsStoreTest, ResetClearsPlanAndMeasurementsButKeepsPowersAndOffsets) {
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(2.0, -2.0, 0.5, 0.0), 0);
    StoreOneStep(-60.0, 0.2);
    PerStore().perVsgAttenuation[0][0] = 20.0;
    // This element lies outside the stored plan of one entry with one step, so the reset has to
    // clear more than the planned part.
    PerStore().perRate[29][199] = 3.0;

    EXPECT_EQ(HXEXT_MpsResetRxPerResults(), 0);

    const PerResultsStore& s = PerStore();
    EXPECT_EQ(PerReadout::Read(kGeneric, 0).rc, 15);
    EXPECT_EQ(s.perTestCount, 0);
    EXPECT_EQ(s.perStepCount[0], 0);
    EXPECT_EQ(s.perPowerLevel[0][0], 0.0);
    EXPECT_EQ(s.perVsgAttenuation[0][0], 0.0);
    EXPECT_EQ(s.perPortGainError[0][0][3], 0.0);
    EXPECT_EQ(s.perPacketsSent[0][0], 0);
    EXPECT_EQ(s.perPacketsReceived[0][0], 0);
    // Rates go back to 100 and not 0, the same value PerRate gives when nothing was sent.
    EXPECT_EQ(s.perRate[0][0], 100.0);
    EXPECT_EQ(s.perRate[29][199], 100.0);
    // The old powers stay in memory, but the plan count of 0 makes the readers refuse the entry
    // until a new plan is stored.
    EXPECT_EQ(s.perResultPower1[0][0], -61.5);
    EXPECT_EQ(s.perResultPower2[0][0], -62.5);
    EXPECT_EQ(s.dutPortPowerLevelOffset[0], 2.0);
    EXPECT_EQ(s.dutPortPowerLevelOffset[2], 0.5);
}

TEST_F(PerResultsStoreTest, OffsetsOutsideSixDbAreRefusedAndChangeNothing) {
    // The pointer refers to the live store, so the comparisons below see any change a refused call
    // makes.
    const double* stored = PerStore().dutPortPowerLevelOffset;
    // Exactly 6 and -6 are still accepted, and these nonzero values make a partial overwrite
    // visible.
    ASSERT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(6.0, -6.0, 6.0, -6.0), 0);
    // Each row has one bad value among valid zeros. None of those zeros may be stored either, so
    // all four values must be checked before the first is written.
    const double refused[][4] = {
        {6.01, 0.0, 0.0, 0.0},
        {0.0, 0.0, 0.0, -6.01},
        {0.0, std::nan(""), 0.0, 0.0},
        {0.0, 0.0, std::numeric_limits<double>::infinity(), 0.0},
    };
    for (const auto& o : refused) {
        EXPECT_EQ(HXEXT_MpsSetDutPortPowerLevelOffset(o[0], o[1], o[2], o[3]), 22);
        EXPECT_EQ(stored[0], 6.0);
        EXPECT_EQ(stored[1], -6.0);
        EXPECT_EQ(stored[2], 6.0);
        EXPECT_EQ(stored[3], -6.0);
    }
}

TEST(PerRate, FollowsTheUnsignedCounters) {
    EXPECT_EQ(PerRate(0, 0), 100.0);
    // With nothing sent the rate is 100 whatever was received, which also avoids a division by
    // zero.
    EXPECT_EQ(PerRate(0, 5), 100.0);
    // Ten of 1000 packets are missing, which is 1 percent.
    EXPECT_DOUBLE_EQ(PerRate(1000, 990), 1.0);
    EXPECT_DOUBLE_EQ(PerRate(1000, 1000), 0.0);
    // Counters above the signed range are still counts, not negatives.
    EXPECT_DOUBLE_EQ(PerRate(0x80000000u, 0x40000000u), 50.0);
}

}  // namespace
