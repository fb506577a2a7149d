// Loading the Z21 calibration from the box EEPROM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cal_image.h"
#include "channel_fixture.h"
#include "drivers/box/z21_calibration.h"

using etcal_test::CalTable;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr const char* kVersionRead = "DBG_AB_EPR_EXT_GET:0=0x78,1024";
constexpr const char* kDateRead = "DBG_AB_EPR_EXT_GET:0=0x80,1024";
constexpr const char* kTableV1Read = "DBG_AB_EPR_EXT_GET:0=0x13000,18000";
constexpr const char* kTableV2Read = "DBG_AB_EPR_EXT_GET:0=0x16000,18000";

// Reply whose data (from byte 4) are `data`.
std::vector<uint8_t> Block(std::vector<uint8_t> data) {
    data.insert(data.begin(), 4, 0);
    return data;
}

CalTable TwoByThree() {
    // Channel 0 row 2412 drops after -20; every other row rises throughout.
    return CalTable::Make({2412, 2437}, {-30, -20, -10}, [](int ch, int c, int r) {
        if (ch == 0 && r == 0) return c == 2 ? 150 : 100 * (c + 1);
        return 100 * (c + 1) + ch;
    });
}

class Z21CalLoadTest : public etcal_test::ChannelTest {
protected:
    int Load() {
        return Logged([&] { return RuvOr::Z21CalLoad(channel, cal, triggerLevelMin, 1.0); });
    }
    double triggerLevelMin = 1e-9;
};

}  // namespace

TEST_F(Z21CalLoadTest, ErasedEepromIsNotLoaded) {
    cal.calLoaded = true;
    EXPECT_EQ(Load(), -1);
    EXPECT_THAT(tester.Commands(), ElementsAre(kVersionRead, kTableV1Read));
    EXPECT_EQ(Log(),
              "Tavrel Calibration Version: -1\n"
              "Missing Z21 cal table.  The Z21 needs to be updated!!!\n"
              "Missing Z21 cal table...\n");
    EXPECT_FALSE(cal.calLoaded);
    EXPECT_EQ(cal.calVersion, -1);
    EXPECT_EQ(triggerLevelMin, 1e-9);
}

TEST_F(Z21CalLoadTest, UnknownVersionIsNotLoaded) {
    cal.calLoaded = true;
    Reply(kVersionRead, Block({3, 0}));
    EXPECT_EQ(Load(), -1);
    EXPECT_THAT(tester.Commands(), ElementsAre(kVersionRead));
    EXPECT_EQ(Log(),
              "Tavrel Calibration Version: 3\n"
              "The Z21 is not being calibrated!!!\n");
    EXPECT_FALSE(cal.calLoaded);
}

TEST_F(Z21CalLoadTest, VersionTwoLoadsPerChannelTableAndLowestTrigger) {
    Reply(kVersionRead, Block({2, 0}));
    Reply(kDateRead, Block({26, 3, 14, 9, 5}));
    Reply(kTableV2Read, TwoByThree().Image());
    EXPECT_EQ(Load(), 0);
    EXPECT_THAT(tester.Commands(), ElementsAre(kVersionRead, kDateRead, kTableV2Read));
    const std::string& log = Log();
    EXPECT_EQ(log.rfind("Tavrel Calibration Version: 2\n"
                        "Tavrel Calibration Date: 03/14/2026 9:5\n"
                        "Z21 Trigger Table: \n",
                        0),
              0u);
    EXPECT_THAT(log,
                HasSubstr("Lowest Trigger levels for Z21:\n\n  2412    -20 \n  2437    -10 \n"));
    EXPECT_THAT(log, HasSubstr("Found lowest Z21 Trigger for 2.4G: -20.00\n"));
    EXPECT_TRUE(cal.calLoaded);
    EXPECT_TRUE(cal.calPerChannel);
    EXPECT_EQ(cal.calRowCount, 2);
    EXPECT_EQ(cal.calLevelCount, 3);
    EXPECT_EQ(cal.calDate[0], 26);
    EXPECT_EQ(cal.calDate[4], 5);
    EXPECT_EQ(cal.calFreqs[7], 2437);
    EXPECT_EQ(cal.calLowTrig[7], -10);
    EXPECT_EQ(triggerLevelMin, -20.0);
}

TEST_F(Z21CalLoadTest, VersionOneTableIsUsedBelowVersionTwo) {
    Reply(kVersionRead, Block({1, 0}));
    Reply(kTableV1Read, TwoByThree().Image());
    EXPECT_EQ(Load(), 0);
    EXPECT_THAT(tester.Commands(), ElementsAre(kVersionRead, kTableV1Read));
    const std::string& log = Log();
    EXPECT_THAT(log, HasSubstr("Missing Z21 cal table v2.\nUsing Z21 cal table v1.\n"
                               "Average PM value for 2.4G:\n"));
    EXPECT_TRUE(cal.calLoaded);
    EXPECT_FALSE(cal.calPerChannel);
    EXPECT_DOUBLE_EQ(triggerLevelMin, -29.0);  // averages 100, 200, 225
}

TEST_F(Z21CalLoadTest, FailedReloadKeepsVersionTwoFormButClearsTheTable) {
    Reply(kVersionRead, Block({2, 0}));
    Reply(kTableV2Read, TwoByThree().Image());
    ASSERT_EQ(Load(), 0);

    ScriptedTester emptyTable;
    emptyTable.OnReply(kVersionRead, {std::string("\0\0\0\0\2\0", 6), 0, false, true});
    channel.tester = &emptyTable;
    EXPECT_EQ(Load(), -1);
    EXPECT_THAT(Log(),
                HasSubstr("Found Z21 Cal Table v2, but missing Z21 cal table contents...\n"));
    EXPECT_FALSE(cal.calLoaded);
    EXPECT_TRUE(cal.calPerChannel);
    EXPECT_EQ(cal.calRowCount, 0);
    EXPECT_EQ(triggerLevelMin, -20.0);
}

TEST_F(Z21CalLoadTest, RefusedReadCountsAsErasedWhateverTheReplyHeld) {
    Reply(kVersionRead, Block({2, 0}), 1);
    Reply(kTableV1Read, TwoByThree().Image(), 1);
    EXPECT_EQ(Load(), -1);
    EXPECT_THAT(tester.Commands(), ElementsAre(kVersionRead, kTableV1Read));
    EXPECT_EQ(cal.calVersion, -1);
    EXPECT_FALSE(cal.calLoaded);
}
