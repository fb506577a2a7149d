// The sweep command as a process on every simulated model: the sensitivity
// per port against the simulated DUT's, the CSV and JSON against the table,
// long plans split into several sweeps, and curves that never cross.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// Sensitivities given to the simulated DUT ports; the ports differ by more
// than the allowed error, so a sweep that mixes ports up shows.
const double kDutSensitivity[4] = {-90.5, -91.7, -89.8, -92.4};

struct CsvRow {
    std::string runId;
    int repeat, entry, step, port, segment;
    double rate, target, level;
    long sent, received;
    double per;
    std::string withinLimit;
};

// The steps of a CSV file: a plain header row first, as any CSV reader
// takes it.
std::vector<CsvRow> ParseCsv(const std::string& text) {
    std::vector<CsvRow> rows;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "run_id,repeat,entry,step,port,segment,rate_mbps,target_dbm,level_dbm,sent,received,"
              "per_percent,per_within_limit");
    while (std::getline(lines, line)) {
        CsvRow r{};
        char id[64] = {0}, within[8] = {0};
        EXPECT_EQ(std::sscanf(line.c_str(), "%63[^,],%d,%d,%d,%d,%d,%lf,%lf,%lf,%ld,%ld,%lf,%7s",
                              id, &r.repeat, &r.entry, &r.step, &r.port, &r.segment, &r.rate,
                              &r.target, &r.level, &r.sent, &r.received, &r.per, within),
                  13)
            << line;
        r.runId = id;
        r.withinLimit = within;
        rows.push_back(r);
    }
    return rows;
}

TEST(SweepTest, EveryModelMeasuresEachPortsSensitivityWithMatchingFiles) {
    const struct {
        const char* model;
        int ports;
    } cases[] = {{"et", 2}, {"pb", 2}, {"mimo", 4}, {"zelb", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        ToolDir dir;
        ToolRun run = dir.Run(std::string("sweep --model ") + c.model +
                              " --dut-sensitivity -90.5,-91.7,-89.8,-92.4 --from -86 --to -96 "
                              "--step 0.5 --csv per.csv --json per.json --plot per.svg");
        ASSERT_EQ(run.status, 0) << run.err;

        const std::vector<TableRow> table = ParseTable(run.out);
        ASSERT_EQ(table.size(), 21u * c.ports);
        const Summary summary = ParseSummary(run.out);
        ASSERT_EQ(summary.levelDbm.size(), static_cast<size_t>(c.ports)) << run.out;
        for (int p = 1; p <= c.ports; ++p)
            EXPECT_NEAR(summary.levelDbm.at(p), kDutSensitivity[p - 1], 0.5) << "port " << p;

        // CSV: the same steps as the table, to the table's precision.
        const std::vector<CsvRow> csv = ParseCsv(dir.Read("per.csv"));
        ASSERT_EQ(csv.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            const TableRow& t = table[i];
            const CsvRow& r = csv[i];
            EXPECT_EQ(r.entry, t.entry);
            EXPECT_EQ(r.step, t.step);
            EXPECT_NEAR(r.target, t.target, 0.051);
            ASSERT_EQ(t.portLevel.size(), static_cast<size_t>(c.ports));
            for (int p = 1; p <= c.ports; ++p) {
                if (p == r.port) {
                    EXPECT_NEAR(t.portLevel[p - 1], r.level, 0.051);
                } else {
                    EXPECT_TRUE(std::isnan(t.portLevel[p - 1]));
                }
            }
            EXPECT_EQ(r.sent, t.sent);
            EXPECT_EQ(r.received, t.received);
            EXPECT_NEAR(r.per, t.per, 0.0051);
            EXPECT_EQ(r.sent, 200);
            EXPECT_EQ(r.segment, 0);
            EXPECT_EQ(r.rate, 6.0);
            EXPECT_EQ(r.withinLimit, r.per <= 10.0 ? "true" : "false");
        }

        // JSON: the steps as in the CSV, and a sensitivity measurement per
        // port equal to the summary.
        nlohmann::json doc = nlohmann::json::parse(dir.Read("per.json"));
        EXPECT_EQ(doc["run"]["station"]["model"], c.model);
        EXPECT_EQ(doc["run"]["plan"]["perLimitPercent"], 10.0);
        EXPECT_EQ(doc["outcome"], "pass");
        ASSERT_EQ(doc["steps"].size(), csv.size());
        for (size_t i = 0; i < csv.size(); ++i) {
            const nlohmann::json& s = doc["steps"][i];
            EXPECT_EQ(s["port"], csv[i].port);
            EXPECT_NEAR(s["levelDbm"].get<double>(), csv[i].level, 0.0006);
            EXPECT_EQ(s["received"], csv[i].received);
            EXPECT_NEAR(s["perPercent"].get<double>(), csv[i].per, 0.00006);
        }
        int sensitivities = 0;
        for (const nlohmann::json& m : doc["measurements"]) {
            ASSERT_TRUE(m.contains("name") && m.contains("value") && m.contains("unit") &&
                        m.contains("port") && m.contains("limits") && m.contains("outcome"));
            ASSERT_EQ(m["kind"], "sensitivity");
            ++sensitivities;
            EXPECT_EQ(m["outcome"], "pass");
            EXPECT_EQ(m["unit"], "dBm");
            EXPECT_EQ(m["status"], "found");
            EXPECT_NEAR(m["value"].get<double>(), summary.levelDbm.at(m["port"].get<int>()), 0.051);
        }
        EXPECT_EQ(sensitivities, c.ports);
        EXPECT_NE(dir.Read("per.svg").find("</svg>"), std::string::npos);
    }
}

TEST(SweepTest, LongPlanRunsAsSeveralSweepsWithProgress) {
    // 81 steps of 400 packets of 6 Mb/s: 45 s of playback, beyond the 30 s
    // the generic sweep waits.
    ToolDir dir;
    dir.Write("plan.json",
              R"([{"from": -80, "to": -100, "step": 0.25, "packets": 400, "ports": [3]}])");
    ToolRun run = dir.Run("sweep --model mimo --plan plan.json --progress --dut-sensitivity -90.6");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("sweep 1/2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sweep 2/2: "), std::string::npos) << run.err;
    const std::vector<TableRow> table = ParseTable(run.out);
    ASSERT_EQ(table.size(), 81u);
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].step, static_cast<int>(i) + 1);
        EXPECT_NEAR(table[i].target, -80.0 - 0.25 * static_cast<double>(i), 0.051);
        EXPECT_EQ(table[i].sent, 400) << "step " << i + 1 << " was not played to its end";
    }
    EXPECT_NEAR(ParseSummary(run.out).levelDbm.at(3), -90.6, 0.5);

    // Without --progress and with stderr not a terminal: no progress lines.
    run = dir.Run("sweep --model mimo --plan plan.json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(SweepTest, PbPlanSplitSoEveryStepPlaysToItsEnd) {
    // The PB waits 30 ms per packet of each entry, counted at 50 ms per
    // 10 ms poll: a plan of 21 steps of 300 packets needs several sweeps.
    ToolDir dir;
    ToolRun run = dir.Run(
        "sweep --model pb --ports 2 --packets 300 --from -86 --to -96 --step 0.5 "
        "--progress --dut-sensitivity -90,-92");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const TableRow& r : ParseTable(run.out)) EXPECT_EQ(r.sent, 300) << "step " << r.step;
    EXPECT_NEAR(ParseSummary(run.out).levelDbm.at(2), -92.0, 0.5);

    // Fine steps make many short entries with a lead step each; no sweep
    // holds more steps than the PB's sequencer.
    run = dir.Run("sweep --model pb --ports 1 --step 0.001 --from -80 --to -80.1");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ParseTable(run.out).size(), 101u);
}

TEST(SweepTest, PortOffsetsMoveTheLevelsButNotTheSensitivity) {
    // The generic sweep gives each port its offset; the reader reports the
    // level the DUT received, so the sensitivity stays the DUT's.
    ToolDir dir;
    ToolRun run = dir.Run(
        "sweep --model mimo --offsets 2,-2,1,0 --from -84 --to -96 "
        "--dut-sensitivity -90.5,-91.7,-89.8,-92.4");
    ASSERT_EQ(run.status, 0) << run.err;
    const double offsets[4] = {2, -2, 1, 0};
    for (const TableRow& r : ParseTable(run.out))
        for (size_t p = 0; p < 4; ++p)
            if (!std::isnan(r.portLevel[p])) {
                EXPECT_NEAR(r.portLevel[p], r.target + offsets[p], 0.5);
            }
    const Summary summary = ParseSummary(run.out);
    for (int p = 1; p <= 4; ++p)
        EXPECT_NEAR(summary.levelDbm.at(p), kDutSensitivity[p - 1], 0.5) << "port " << p;
}

TEST(SweepTest, CurvesThatNeverCrossTheLimit) {
    ToolDir dir;
    ToolRun above = dir.Run("sweep --from -70 --to -80 --step 2 --json above.json");
    ASSERT_EQ(above.status, 0) << above.err;
    ToolRun below = dir.Run("sweep --from -100 --to -106 --step 2 --ports 2");
    // A DUT that never reaches the PER limit fails.
    ASSERT_EQ(below.status, 3) << below.err;
    EXPECT_EQ(ParseSummary(below.out).outcome, "fail");
    EXPECT_EQ(ParseSummary(above.out).outcome, "pass");
    EXPECT_EQ(ParseSummary(above.out).words,
              (std::map<int, std::string>{{1, "below range"}, {2, "below range"}}));
    EXPECT_EQ(ParseSummary(below.out).words, (std::map<int, std::string>{{2, "not reached"}}));
    const nlohmann::json doc = nlohmann::json::parse(dir.Read("above.json"));
    for (const nlohmann::json& m : doc["measurements"]) {
        EXPECT_TRUE(m["value"].is_null());
        EXPECT_EQ(m["status"], "below range");
        EXPECT_NE(m["note"].get<std::string>().find("the sensitivity lies below -"),
                  std::string::npos)
            << m;
    }
}

TEST(SweepTest, PerLimitMovesTheSensitivity) {
    ToolDir dir;
    ToolRun tight = dir.Run("sweep --model mimo --ports 1 --per-limit 1");
    ToolRun loose = dir.Run("sweep --model mimo --ports 1 --per-limit 50");
    ASSERT_EQ(tight.status, 0);
    ASSERT_EQ(loose.status, 0);
    // Same seed, same packets: a 1 % limit needs more level than 50 %.
    EXPECT_GT(ParseSummary(tight.out).levelDbm.at(1), ParseSummary(loose.out).levelDbm.at(1) + 1.0);
    EXPECT_NE(tight.out.find("at 1 % PER"), std::string::npos);
}

TEST(SweepTest, UnwritableOutputsAreRefusedBeforeTheSweepEachByName) {
    ToolDir dir;
    std::filesystem::create_directory(dir.path() / "adir");
    ToolRun run =
        dir.Run("sweep --from -80 --to -81 --csv good.csv --json nodir/per.json --plot adir");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write nodir/per.json: No such file or directory"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("cannot write adir: a directory"), std::string::npos) << run.err;
    // Nothing ran and the good name was left alone.
    EXPECT_EQ(ParseTable(run.out).size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "good.csv"));

    // An existing file is kept until the sweep writes it.
    dir.Write("good.csv", "old");
    run = dir.Run("sweep --from -80 --to -81 --csv good.csv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ParseCsv(dir.Read("good.csv")).size(), 6u);  // -80 to -81 dBm, ports 1 and 2
}

}  // namespace
}  // namespace cli_e2e
