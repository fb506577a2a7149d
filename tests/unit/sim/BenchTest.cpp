// Presets and the clock a tester installs.
#include <gtest/gtest.h>

#include "sim_test_support.h"

namespace {

TEST(BenchTest, TesterInstallsTheVirtualClockUnlessRealTimeIsAsked) {
    // Starting from the real clock proves that the tester's constructor is what installs the
    // virtual one.
    OsUseRealClock();
    {
        sim::SimulatedTester t(sim::Bench::pb());
        EXPECT_TRUE(OsVirtualClockActive());
    }
    sim::Bench demo = sim::Bench::pb();
    demo.realTime = true;
    {
        sim::SimulatedTester t(demo);
        EXPECT_FALSE(OsVirtualClockActive());
    }
    // The clock is shared by the whole process and the last tester left it real, so the virtual
    // one is put back for the tests that follow.
    OsUseVirtualClock(1000000);
}

TEST(BenchTest, SegmentTableHoldsTheOfdmRates) {
    std::vector<sim::WaveSegment> s = sim::DefaultSegments();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].rateMbps, 6.0);
    EXPECT_EQ(s[0].airtimeUs, 1360.0);
    EXPECT_EQ(s[0].gapUs, 34.0);
    EXPECT_EQ(s[7].rateMbps, 54.0);
    EXPECT_EQ(s[7].airtimeUs, 172.0);
    sim::Bench et = sim::Bench::et();
    EXPECT_DOUBLE_EQ(et.SensitivityDbm(0, 0), -91.0);
    EXPECT_DOUBLE_EQ(et.SensitivityDbm(1, 7), -72.7);
}

TEST(BenchTest, PresetsByName) {
    sim::Bench b;
    // One preset is asked for in capitals and one in small letters; both spellings must be found.
    ASSERT_TRUE(sim::Bench::Preset("ET", b));
    EXPECT_EQ(b.model, sim::Model::ET);
    EXPECT_EQ(b.serial, "HXEX1234");
    ASSERT_TRUE(sim::Bench::Preset("zelb", b));
    EXPECT_EQ(b.model, sim::Model::Zelb);
    // A refused name must leave the caller's bench as the last successful call filled it.
    EXPECT_FALSE(sim::Bench::Preset("et2", b));
    EXPECT_EQ(b.model, sim::Model::Zelb);  // untouched
}

}  // namespace
