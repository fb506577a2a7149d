// The tool started from a shell whose locale writes a decimal comma
// (LC_ALL=de_DE.UTF-8) writes the record it writes under LC_ALL=C.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

using nlohmann::json;

// The record of an ET sweep run with LC_ALL=`locale`, without what names
// the run itself.
json SweepRecord(const char* locale, std::string* table) {
    ToolDir dir;
    setenv("LC_ALL", locale, 1);
    const ToolRun run = dir.Run("sweep --model et --json per.json");
    unsetenv("LC_ALL");
    EXPECT_EQ(run.status, 0) << locale << ": " << run.err;
    *table = run.out;
    json record = json::parse(dir.Read("per.json"));
    for (const char* key : {"id", "startTime", "endTime", "durationS"}) record["run"].erase(key);
    return record;
}

TEST(LocaleTest, ADecimalCommaLocaleLeavesTheRecordAndTableAsInC) {
    std::string cTable, germanTable;
    const json c = SweepRecord("C", &cTable);
    const json german = SweepRecord("de_DE.UTF-8", &germanTable);
    EXPECT_EQ(german, c);
    EXPECT_EQ(germanTable, cTable);
    EXPECT_NE(cTable.find("-84.0"), std::string::npos) << cTable;
}

}  // namespace
}  // namespace cli_e2e
