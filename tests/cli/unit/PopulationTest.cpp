// The population file of recent DUTs: what it reads, what it refuses, and
// the prior it gives a segment.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "adaptive/population.h"

namespace bench_tool {
namespace {

// Every instance uses the same path, so only one may live at a time. A leftover file is removed
// first, and empty text creates none, which gives the missing-file case.
struct TempFile {
    std::string path = ::testing::TempDir() + "population_test.txt";
    explicit TempFile(const std::string& text) {
        std::remove(path.c_str());
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // test reads it.
        if (!text.empty()) std::ofstream(path) << text;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

TEST(PopulationTest, AppendedEntriesReadBackAndAMissingFileIsEmpty) {
    TempFile file("");
    std::vector<PopulationEntry> read;
    std::string why;
    ASSERT_TRUE(ReadPopulation(file.path, read, why));
    EXPECT_TRUE(read.empty());
    // Two calls, so that the second must add to the first: its single entry is expected at index
    // 2.
    ASSERT_TRUE(AppendPopulation(file.path, {{0, -90.125, 2.0}, {7, -73.5, 1.75}}, why));
    ASSERT_TRUE(AppendPopulation(file.path, {{0, -89.5, 2.25}}, why));
    ASSERT_TRUE(ReadPopulation(file.path, read, why)) << why;
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1].segment, 7);
    EXPECT_DOUBLE_EQ(read[1].sensitivityDbm, -73.5);
    EXPECT_DOUBLE_EQ(read[2].widthDb, 2.25);
}

// Every text opens with a well-formed line, so the refusal has to come from a later one: too few
// numbers, a trailing word, a level that is not a number, or a width of zero.
TEST(PopulationTest, ALineThatIsNotThreeNumbersIsRefusedWithItsNumber) {
    for (const char* bad : {"0 -90 2\n0 -90\n", "0 -90 2\n# note\n0 -90 2 extra\n",
                            "0 -90 2\n0 nan 2\n", "0 -90 2\n0 -90 0\n"}) {
        TempFile file(bad);
        std::vector<PopulationEntry> read;
        std::string why;
        EXPECT_FALSE(ReadPopulation(file.path, read, why)) << bad;
        EXPECT_NE(why.find("line "), std::string::npos) << why;
    }
}

TEST(PopulationTest, PriorOfASegmentFromItsRecentEntries) {
    std::vector<PopulationEntry> entries;
    // Four entries of segment 0 are too few; segment 7's are others.
    for (double s : {-90.0, -89.0, -91.0, -90.5}) entries.push_back({0, s, 2.0});
    // Mixed into segment 0, these would lift the count past four and pull the centre away from
    // -90.
    for (int i = 0; i < 10; ++i) entries.push_back({7, -73.0, 1.0});
    EXPECT_FALSE(PriorOf(entries, 0));
    // The fifth entry is the one that makes a prior possible.
    entries.push_back({0, -89.5, 2.0});
    const std::optional<Prior> p = PriorOf(entries, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->count, 5u);
    EXPECT_DOUBLE_EQ(p->centreDbm, -90.0);
    // The levels sort to -91, -90.5, -90, -89.5, -89, with median -90. Their distances from it are
    // 1, 0.5, 0, 0.5, 1, with median 0.5. The factor 1.4826 turns a median absolute deviation into
    // the standard deviation of a normal distribution, here 0.7413.
    EXPECT_NEAR(p->spreadDb, 1.4826 * 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(p->widthDb, 2.0);
    // Identical DUTs: the spreads are held at their floors, not zero.
    const std::optional<Prior> same = PriorOf(entries, 7);
    ASSERT_TRUE(same);
    EXPECT_GT(same->spreadDb, 0.2);
    EXPECT_GT(same->widthSpread, 0.1);
}

}  // namespace
}  // namespace bench_tool
