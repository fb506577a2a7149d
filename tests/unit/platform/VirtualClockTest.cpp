/*
 * Checks that sleeps and explicit advances move virtual time at once, and that the real clock
 * returns afterwards. The fixture restores real time after each test, since the clock mode is
 * shared by the whole process.
 */
#include <gtest/gtest.h>

#include "os_clock.h"

namespace {

class VirtualClock : public ::testing::Test {
protected:
    void TearDown() override { OsUseRealClock(); }
};

TEST_F(VirtualClock, SleepAdvancesVirtualTimeAtOnce) {
    OsUseVirtualClock(1000);
    EXPECT_TRUE(OsVirtualClockActive());
    EXPECT_EQ(OsMonotonicMs(), 1000u);
    OsSleep(30000);  // a 30-second time-out costs nothing
    EXPECT_EQ(OsMonotonicMs(), 31000u);
    OsAdvanceVirtualClock(1234);
    EXPECT_EQ(OsMonotonicMs(), 32234u);
    // 32234 ms splits into 32 seconds and 234 milliseconds.
    const WallTime now = OsNow();
    EXPECT_EQ(now.seconds, 32);
    EXPECT_EQ(now.millis, 234);
}

TEST_F(VirtualClock, RealClockIsBackAfterwardsAndIgnoresAdvances) {
    OsUseVirtualClock(0);
    OsUseRealClock();
    EXPECT_FALSE(OsVirtualClockActive());
    const uint64_t before = OsMonotonicMs();
    OsAdvanceVirtualClock(1000000);
    EXPECT_LT(OsMonotonicMs() - before, 1000000u);
    EXPECT_GT(OsNow().seconds, 1500000000);  // a wall-clock date, not a start-up count
}

}  // namespace
