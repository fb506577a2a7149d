// Trigger level to detector DAC voltage, for each form of calibration.
#include "drivers/box/trigger_level.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cal_image.h"
#include "channel_fixture.h"
#include "drivers/box/z21_calibration.h"

using etcal_test::CalTable;
using etcal_test::StringLog;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

constexpr unsigned kPdId = 5;

class TriggerLevelTest : public etcal_test::ChannelTest {
protected:
    void LoadTable(const CalTable& table, bool perChannel) {
        StringLog log;
        const auto image = table.Image();
        ASSERT_TRUE(RuvOr::CalTableParse(image.data(), image.size(), cal, log));
        cal.calLoaded = true;
        cal.calPerChannel = perChannel;
        double ignored = 0.0;
        RuvOr::LowestTriggerFind(cal, ignored, 1.0, log);
    }
    int Apply(unsigned ch, double freqMHz, double level) {
        return Logged([&] {
            return RuvOr::TriggerLevelApply(channel, cal, kPdId, triggerLevelMin, ch, freqMHz,
                                            level);
        });
    }
    struct Case {
        const char* name;
        unsigned ch;
        double freqMHz;
        double level;
        double triggerLevelMin;  // before the call
        const char* dacSet;
        const char* logged;
    };
    // One request: the voltage sent, the read-back after table computations,
    // and a line of the log.
    void Check(const Case& c, bool readBack) {
        SCOPED_TRACE(c.name);
        tester.ClearTranscript();
        triggerLevelMin = c.triggerLevelMin;
        EXPECT_EQ(Apply(c.ch, c.freqMHz, c.level), 0);
        std::vector<std::string> sent = {c.dacSet};
        if (readBack) sent.push_back("PD_DAC_GET:5:" + std::to_string(c.ch));
        EXPECT_EQ(tester.Commands(), sent);
        EXPECT_THAT(Log(), HasSubstr(c.logged));
    }
    double triggerLevelMin = -100.0;
};

}  // namespace

TEST_F(TriggerLevelTest, WithoutCalibrationUsesTheLinearFormula) {
    const Case cases[] = {
        {"-30 dBm", 3, 2412, -30.0, -100.0, "PD_DAC_SET:5:3=1.3900",
         "Set Tavrel trigger level to -30.00\n"},
        {"-6 dBm", 3, 2412, -6.0, -100.0, "PD_DAC_SET:5:3=0.8300",
         "Set Tavrel trigger level to -6.00\n"},
        {"-3 dBm, no -6 bound here", 3, 2412, -3.0, -100.0, "PD_DAC_SET:5:3=0.7600", "to -3.00\n"},
        {"start minimum raises every negative level", 3, 0, -30.0, 1e-9, "PD_DAC_SET:5:3=0.6900",
         "Z21 Trigger level is too low -30.00.\n"},
    };
    for (const Case& c : cases) Check(c, false);
    EXPECT_EQ(triggerLevelMin, 1e-9);
}

TEST_F(TriggerLevelTest, NoTableLogsTheMissingFrequency) {
    EXPECT_EQ(Apply(0, 2412.0, -20.0), 0);
    EXPECT_EQ(Log(),
              "\nSetting Z21 to trigLevel_dBm: -20.000000\n"
              "Cannot Find The Calibration Frequency in Z21 Cal table: 2412\n"
              "Use Only Trigger Level To Calculate.\n"
              "Set Tavrel trigger level to -20.00\n");
}

// Version 1: channel 0 readings, interpolated between neighbouring levels.
TEST_F(TriggerLevelTest, VersionOneInterpolatesInTheFrequencyRow) {
    const int levels[] = {-50, -40, -35, -30, -6, -5};
    const int row2400[] = {100, 300, 200, 300, 600, 700};
    LoadTable(CalTable::Make({2400, 2500}, {levels, levels + 6},
                             [&](int, int c, int r) { return row2400[c] + 1000 * r; }),
              false);
    const Case cases[] = {
        {"-32 between -35 and -30: 260", 0, 2400, -32.0, -100.0, "PD_DAC_SET:5:0=0.2095",
         "PM_Value: 260.00;  PM_Voltage 0.209473v\n"},
        {"no frequency means 2400", 0, 0, -32.0, -100.0, "PD_DAC_SET:5:0=0.2095",
         "PM_Value: 260.00"},
        {"2480 snaps to the 2500 row", 0, 2480, -32.0, -100.0, "PD_DAC_SET:5:0=1.0151",
         "PM_Value: 1260.00"},
        {"unknown frequency uses row 1", 0, 5000, -32.0, -100.0, "PD_DAC_SET:5:0=0.2095",
         "Cannot Find The Calibration Frequency in Z21 Cal table: 5000\n"},
        {"-4 is used as -6", 0, 2400, -4.0, -100.0, "PD_DAC_SET:5:0=0.4834",
         "Set Tavrel trigger level to -6.00\n"},
        {"-5 is used as -6", 0, 2400, -5.0, -100.0, "PD_DAC_SET:5:0=0.4834", "PM_Value: 600.00"},
        {"-5.01 is kept", 0, 2400, -5.01, -100.0, "PD_DAC_SET:5:0=0.5632", "PM_Value: 699.00"},
        {"below the minimum: raised to it", 0, 2400, -60.0, -45.0, "PD_DAC_SET:5:0=0.1611",
         "Z21 Trigger level is too low -60.00.\nSet Tavrel trigger level to -45.00\n"},
        {"below every level: nearest level's reading", 0, 2400, -60.0, -100.0,
         "PD_DAC_SET:5:0=0.0806", "No Z21 cal levels around -60.00, using the reading at -50.\n"},
        {"channel 2 reads channel 0's rows too", 2, 2400, -32.0, -100.0, "PD_DAC_SET:5:2=0.2095",
         "PM_Value: 260.00"},
    };
    for (const Case& c : cases) {
        Check(c, true);
        EXPECT_EQ(triggerLevelMin, c.triggerLevelMin);
    }
}

TEST_F(TriggerLevelTest, VersionOneRowSearchEndsAtAnErasedFrequency) {
    const int levels[] = {-40, -30};
    LoadTable(CalTable::Make({2400, 2450, 2500}, {levels, levels + 2},
                             [](int, int c, int r) { return 100 * (c + 1) + 1000 * r; }),
              false);
    cal.triggerTable[2][0] = -1;  // rows after an erased cell do not count
    EXPECT_EQ(Apply(0, 2500, -35.0), 0);
    EXPECT_THAT(tester.Commands(), ElementsAre("PD_DAC_SET:5:0=0.1208", "PD_DAC_GET:5:0"));
    EXPECT_THAT(Log(), HasSubstr("Cannot Find The Calibration Frequency in Z21 Cal table: 2500"));
}

// Version 2: per channel and frequency, whole-dBm levels matched exactly.
TEST_F(TriggerLevelTest, VersionTwoLooksUpTheRoundedLevelInTheChannelRow) {
    // Readings drop after -30, so -30 is every row's lowest trigger level.
    const int levels[] = {-30, -21, -20, -6};
    const int base[] = {900, 210, 220, 260};
    LoadTable(CalTable::Make({2412, 2437}, {levels, levels + 4},
                             [&](int ch, int c, int r) { return base[c] + 1000 * ch + 10 * r; }),
              true);
    // triggerLevelMin starts at 1e-9 and is taken from the frequency's row.
    const Case cases[] = {
        {"-20.3 is looked up as -21", 0, 2412, -20.3, 1e-9, "PD_DAC_SET:5:0=0.1692",
         "Set Tavrel trigger level to -21.00\n"},
        {"-19.5 is looked up as -20", 0, 2412, -19.5, 1e-9, "PD_DAC_SET:5:0=0.1772",
         "PM_Value: 220.00"},
        {"-20 stays -20", 0, 2412, -20.0, 1e-9, "PD_DAC_SET:5:0=0.1772", "PM_Value: 220.00"},
        {"-4 is used as -6", 0, 2412, -4.0, 1e-9, "PD_DAC_SET:5:0=0.2095", "to -6.00\n"},
        {"channel 3, second row", 3, 2437, -21.0, 1e-9, "PD_DAC_SET:5:3=2.5942",
         "PM_Value: 3220.00"},
        {"2420 snaps to 2412", 3, 2420, -21.0, 1e-9, "PD_DAC_SET:5:3=2.5862", "PM_Value: 3210.00"},
        {"below the row's lowest level", 0, 2412, -40.0, 1e-9, "PD_DAC_SET:5:0=0.7251",
         "Z21 Trigger level is too low -40.00.\nSet Tavrel trigger level to -30.00\n"},
    };
    for (const Case& c : cases) {
        Check(c, true);
        EXPECT_EQ(triggerLevelMin, -30.0);  // taken from the frequency's row
    }
}

TEST_F(TriggerLevelTest, ChannelAboveThreeSendsNothing) {
    EXPECT_EQ(Apply(4, 2412, -20.0), -100);
    EXPECT_EQ(Logged([&] {
                  return RuvOr::TriggerLevelPerChannel(channel, cal, kPdId, triggerLevelMin, 4,
                                                       2412, -20.0);
              }),
              -100);
    EXPECT_EQ(Logged([&] { return RuvOr::TriggerLevelNoTable(channel, kPdId, 4, -20.0); }), -100);
    EXPECT_THAT(tester.Commands(), IsEmpty());
    EXPECT_EQ(Log(), "");
}

TEST(CalFreqSnap, SnapsToTheNearestCalibrationFrequency) {
    RuvOr::Z21CalStore cal;
    cal.calRowCount = 2;
    cal.triggerTable[1][0] = 2400;
    cal.triggerTable[2][0] = 2500;
    cal.triggerTable[3][0] = 2600;  // beyond the rows: not a calibration frequency
    const struct {
        double freqMHz;
        int snapped;
    } cases[] = {
        {2450.0, 2400}, {2451.0, 2500}, {2450.5, 2500}, {2300.0, 2400},
        {2400.0, 2400}, {2400.4, 2400}, {2500.0, 2500}, {2601.0, 2601},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuvOr::CalFreqSnap(cal, c.freqMHz), c.snapped) << c.freqMHz;
    cal.calRowCount = 0;
    EXPECT_EQ(RuvOr::CalFreqSnap(cal, 2412.7), 2412);
}
