// Table image parsing and the lowest usable trigger level.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "cal_image.h"
#include "drivers/box/z21_calibration.h"

using etcal_test::CalTable;
using etcal_test::StringLog;
using RuvOr::Z21CalStore;
using ::testing::HasSubstr;

namespace {

// Feeds synthetic calibration images through CalTableParse and then, for stores that parsed,
// through LowestTriggerFind. CalTable builds the 16-bit words of an image from frequencies, levels
// and a reading function; the parse turns them into triggerTable, the two counts and a log text,
// and the search reads that same store. The order matters: the search works on what the last parse
// left behind, and calPerChannel, set by the test between the two calls, chooses between the
// per-channel search and the averaged one. Parsed wraps the first half of that path and reports
// the parse result through ok when the caller passes a pointer.
std::unique_ptr<Z21CalStore> Parsed(const std::vector<uint8_t>& image, StringLog& log,
                                    bool* ok = nullptr) {
    auto cal = std::make_unique<Z21CalStore>();
    const bool parsed = RuvOr::CalTableParse(image.data(), image.size(), *cal, log);
    if (ok) *ok = parsed;
    return cal;
}

}  // namespace

TEST(CalTableParse, ErasedImageIsAMissingTable) {
    StringLog log;
    Z21CalStore cal;
    // The store starts out as if a table had been loaded, so the zero checks below show that a
    // failed parse resets the flag and both counts instead of leaving old ones in place.
    cal.calLoaded = true;
    cal.calRowCount = 5;
    cal.calLevelCount = 5;
    // Two 0xFF bytes make the word 0xFFFF, which is -1 as a signed count, so an erased memory ends
    // in the same message as a negative row count.
    const std::vector<uint8_t> erased(RuvOr::kZ21EepromBufferSize, 0xFF);
    EXPECT_FALSE(RuvOr::CalTableParse(erased.data(), erased.size(), cal, log));
    EXPECT_EQ(log.text, "Missing Z21 cal table.  The Z21 needs to be updated!!!\n");
    EXPECT_FALSE(cal.calLoaded);
    EXPECT_EQ(cal.calRowCount, 0);
    EXPECT_EQ(cal.calLevelCount, 0);
}

TEST(CalTableParse, TwoRowsThreeLevelsFillRowsZeroToEight) {
    // Reading value ch*100 + c*10 + r marks where each word lands.
    const auto table = CalTable::Make({2400, 2500}, {-30, -20, -10}, [](int ch, int c, int r) {
        return ch * 100 + (c + 1) * 10 + (r + 1);
    });
    StringLog log;
    bool ok = false;
    auto cal = Parsed(table.Image(), log, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cal->calRowCount, 2);
    EXPECT_EQ(cal->calLevelCount, 3);
    // Row 0 holds the levels from column 1 on. Behind it the channels follow one another, so a
    // reading sits in row 1 + ch * rowCount + r, column c + 1, with the frequency repeated in
    // column 0. For channel 2, second frequency, that is row 1 + 2 * 2 + 1 = 6, which starts 2500,
    // 212.
    const int16_t expected[9][4] = {
        {0, -30, -20, -10},    {2400, 11, 21, 31},    {2500, 12, 22, 32},
        {2400, 111, 121, 131}, {2500, 112, 122, 132}, {2400, 211, 221, 231},
        {2500, 212, 222, 232}, {2400, 311, 321, 331}, {2500, 312, 322, 332},
    };
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(cal->triggerTable[r][c], expected[r][c]) << "row " << r << " col " << c;
    // Two frequencies for four channels fill 1 + 4 * 2 = 9 rows, so row 9 is the first one the
    // parse must leave alone.
    EXPECT_EQ(cal->triggerTable[9][0], 0);
    // The whole log: the level row and channel 0, then one block per further
    // channel, and nothing past the fourth.
    EXPECT_EQ(log.text,
              "Z21 Trigger Table: \n"
              "   0  -30  -20  -10 \n2400   11   21   31 \n2500   12   22   32 \n"
              "\n2400  111  121  131 \n2500  112  122  132 \n"
              "\n2400  211  221  231 \n2500  212  222  232 \n"
              "\n2400  311  321  331 \n2500  312  322  332 \n");
}

TEST(CalTableParse, ShortImageReadsAsErasedPastItsEnd) {
    // An image cut after the levels: the readings read as 0xFFFF = -1.
    const auto table = CalTable::Make({2412}, {-30, -20}, [](int, int, int) { return 7; });
    StringLog log;
    bool ok = false;
    // Seven words are two leading words, the row count, one frequency, the level count and two
    // levels. The 14 bytes therefore end exactly before the first reading.
    auto cal = Parsed(table.Image(2 * 7), log, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(cal->triggerTable[0][2], -20);
    EXPECT_EQ(cal->triggerTable[1][1], -1);
    // Row 4 is channel 3 and column 2 its last level, so the fill value reaches the far end of the
    // table, not just the first missing word.
    EXPECT_EQ(cal->triggerTable[4][2], -1);
}

TEST(CalTableParse, RefusesCountsOutsideTheStore) {
    struct Case {
        const char* name;
        std::vector<int> words;
        const char* logged;
    };
    // The row count is word 2, the frequencies follow it, and the level count comes behind them.
    // With one row it is therefore word 4. The limits are 37 rows and 58 levels, so 38 and 59 are
    // the first values refused. 0x0105 would pass as 5 rows if just its low byte were looked at.
    const Case cases[] = {
        {"38 rows", {0, 0, 38}, "has 38 frequency rows"},
        {"rows with a positive low byte but 261 in all", {0, 0, 0x0105}, "has 261 frequency rows"},
        {"negative row count", {0, 0, -3}, "Missing Z21 cal table."},
        {"zero rows", {0, 0, 0}, "Missing Z21 cal table."},
        {"59 levels", {0, 0, 1, 2412, 59}, "has 59 trigger levels"},
        {"no levels", {0, 0, 1, 2412, 0}, "has 0 trigger levels"},
        {"negative levels", {0, 0, 1, 2412, -2}, "has -2 trigger levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z21CalStore cal;
        cal.calLoaded = true;
        // These marks sit where the first level and the first frequency would land. They must
        // survive a refusal, even in the cases where 2412 is a valid frequency and just the level
        // count is bad: both counts have to be accepted before the table is written.
        cal.triggerTable[0][1] = 1234;
        cal.triggerTable[1][0] = 4321;
        StringLog log;
        const auto image = CalTable::Words(c.words);
        EXPECT_FALSE(RuvOr::CalTableParse(image.data(), image.size(), cal, log));
        EXPECT_THAT(log.text, HasSubstr(c.logged));
        EXPECT_FALSE(cal.calLoaded);
        EXPECT_EQ(cal.calRowCount, 0);
        EXPECT_EQ(cal.calLevelCount, 0);
        EXPECT_EQ(cal.triggerTable[0][1], 1234);
        EXPECT_EQ(cal.triggerTable[1][0], 4321);
    }
}

TEST(CalTableParse, LargestTableStaysInsideTheStore) {
    std::vector<int> freqs(RuvOr::kZ21MaxRowCount), levels(RuvOr::kZ21MaxLevelCount);
    for (size_t i = 0; i < freqs.size(); ++i) freqs[i] = 2400 + static_cast<int>(i);
    for (size_t i = 0; i < levels.size(); ++i) levels[i] = -60 + static_cast<int>(i);
    // Readings depend on the channel alone, so a value found at the far end tells which channel's
    // block was written there.
    const auto table = CalTable::Make(freqs, levels, [](int ch, int, int) { return ch + 1; });
    StringLog log;
    bool ok = false;
    auto cal = Parsed(table.Image(), log, &ok);
    ASSERT_TRUE(ok);
    // The last filled row is 4 * 37 = 148: channel 3, frequency 2400 + 36 = 2436, reading 3 + 1 =
    // 4 in column 58. Row 149 must still be zero.
    EXPECT_EQ(cal->triggerTable[4 * 37][0], 2436);
    EXPECT_EQ(cal->triggerTable[4 * 37][58], 4);
    EXPECT_EQ(cal->triggerTable[4 * 37 + 1][0], 0);
}

// Version 2: the lowest trigger of a row is the level after which the
// reading first drops.
TEST(LowestTriggerFind, PerChannelTakesTheLevelBeforeTheFirstDrop) {
    const int rows[4][3] = {
        {100, 200, 150},  // channel 0: drop after -20
        {100, 200, 300},  // channel 1: rises to the end, drop against the spare column
        {300, 200, 100},  // channel 2: drop after -30
        {0, -5, -9},      // channel 3: drop after -30 as well (signed compare)
    };
    const auto table =
        CalTable::Make({2412}, {-30, -20, -10}, [&](int ch, int c, int) { return rows[ch][c]; });
    StringLog log;
    auto cal = Parsed(table.Image(), log);
    // This flag selects the search row by row; the version 1 tests further down leave it at its
    // default.
    cal->calPerChannel = true;
    double triggerLevelMin = 1e-9;
    // Parsing has already written the table dump to the same log, so it is emptied to compare the
    // search's own output.
    log.text.clear();
    RuvOr::LowestTriggerFind(*cal, triggerLevelMin, 1e-9, log);
    const int expected[4] = {-20, -10, -30, -30};
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(cal->calFreqs[ch], 2412);
        EXPECT_EQ(cal->calLowTrig[ch], expected[ch]) << "channel " << ch;
    }
    // The reported 2.4G level equals channel 0's trigger, although channels 2 and 3 have the lower
    // -30.
    EXPECT_EQ(triggerLevelMin, -20.0);
    EXPECT_EQ(log.text,
              "Lowest Trigger levels for Z21:\n"
              "\n  2412    -20 \n\n  2412    -10 \n\n  2412    -30 \n\n  2412    -30 \n"
              "Found lowest Z21 Trigger for 2.4G: -20.00\n");
}

TEST(LowestTriggerFind, PerChannelIgnoresColumnsLeftByAWiderEarlierTable) {
    Z21CalStore cal;
    StringLog log;
    // An earlier table with four levels left high readings in column 4.
    for (int r = 0; r < RuvOr::kZ21TableRows; ++r) cal.triggerTable[r][4] = 30000;
    const auto table =
        CalTable::Make({2412}, {-30, -20, -10}, [](int, int c, int) { return 100 * (c + 1); });
    const auto image = table.Image();
    ASSERT_TRUE(RuvOr::CalTableParse(image.data(), image.size(), cal, log));
    cal.calPerChannel = true;
    double triggerLevelMin = 0.0;
    RuvOr::LowestTriggerFind(cal, triggerLevelMin, 1.0, log);
    EXPECT_EQ(cal.calLowTrig[0], -10);
}

TEST(LowestTriggerFind, PerChannelRowWithoutDropKeepsItsValue) {
    const auto table =
        CalTable::Make({2412, 2437}, {-30, -20}, [](int, int, int r) { return r == 0 ? 50 : -7; });
    StringLog log;
    auto cal = Parsed(table.Image(), log);
    cal->calPerChannel = true;
    // Index 1 is the second frequency of channel 0. The preset value shows that a row without a
    // drop is skipped, not overwritten with a default.
    cal->calLowTrig[1] = -44;
    double triggerLevelMin = 0.0;
    RuvOr::LowestTriggerFind(*cal, triggerLevelMin, 1.0, log);
    EXPECT_EQ(cal->calLowTrig[1], -44);  // row 2437 reads -7, -7, then the spare 0
    EXPECT_EQ(cal->calFreqs[1], 2437);
}

// Version 1: extrapolates the 2.4 GHz averages of channel 0 from the first
// level at or above -20 dBm down to the lowest level's reading.
TEST(LowestTriggerFind, VersionOneAveragesRowsUpTo2500MHz) {
    // Channel 0 rows 2412 and 2484 average 105, 305, 505; row 5200 is left out.
    const int readings[3][3] = {{100, 300, 500}, {110, 310, 510}, {900, 900, 900}};
    // Averaging the first two rows gives (100 + 110) / 2 = 105 for the lowest level. Including the
    // 5200 row would give (100 + 110 + 900) / 3 = 370, so the logged averages show whether the
    // frequency limit holds.
    const auto table = CalTable::Make({2412, 2484, 5200}, {-30, -20, -10},
                                      [&](int, int c, int r) { return readings[r][c]; });
    StringLog log;
    auto cal = Parsed(table.Image(), log);
    log.text.clear();
    double triggerLevelMin = 1e-9;
    RuvOr::LowestTriggerFind(*cal, triggerLevelMin, 1.0, log);
    // slope = (105 - 305) / 10 = -20; (305 - 105 - 20) / -20 + -20 = -29.
    EXPECT_DOUBLE_EQ(triggerLevelMin, -29.0);
    EXPECT_EQ(log.text,
              "Average PM value for 2.4G:\n105 305 505 \n"
              "Found lowest Z21 Trigger for 2.4G: -29.00\n");
}

TEST(LowestTriggerFind, VersionOneWithoutUsableBracketTakesTheLowestLevel) {
    struct Case {
        const char* name;
        std::vector<int> freqs;
        std::vector<int> levels;
        std::vector<int> reading;  // per level column, every row
        double expected;
    };
    // In every case the result is the first level, because the slope cannot be formed: no row to
    // average, no level reaching -20, no column in front of the one that does (third and last
    // case), or equal readings that would make the slope zero and the division by it meaningless.
    const Case cases[] = {
        {"all rows above 2500 MHz", {5180, 5500}, {-30, -20, -10}, {100, 300, 500}, -30.0},
        {"no level at or above -20", {2412}, {-40, -35, -30}, {100, 300, 500}, -40.0},
        {"first level already at -20", {2412}, {-20, -10, 0}, {100, 300, 500}, -20.0},
        {"flat readings", {2412}, {-30, -20, -10}, {300, 300, 300}, -30.0},
        {"single level", {2412}, {-15}, {300}, -15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto table =
            CalTable::Make(c.freqs, c.levels, [&](int, int col, int) { return c.reading[col]; });
        StringLog log;
        auto cal = Parsed(table.Image(), log);
        double triggerLevelMin = 1e-9;
        RuvOr::LowestTriggerFind(*cal, triggerLevelMin, 1.0, log);
        EXPECT_EQ(triggerLevelMin, c.expected);
        EXPECT_THAT(log.text, HasSubstr("No usable 2.4G bracket in Z21 cal table"));
    }
}
