// `sensitivity` and `verify` as processes on the simulated stations: the
// estimate lies within its reported interval of the simulated DUT's
// sensitivity, the steps go to the same records as a sweep's, and verify
// passes a good DUT and fails a bad one with its own exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

struct Estimate {
    double level = 0.0, low = 0.0, high = 0.0;
};

// "port N, segment S: X dBm, 95 % interval L to H dBm ..." per port.
std::map<int, Estimate> ParseEstimates(const std::string& out) {
    std::map<int, Estimate> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        int port = 0, segment = 0;
        Estimate e;
        if (std::sscanf(line.c_str(),
                        "port %d, segment %d: %lf dBm, %*s %% interval %lf to %lf dBm", &port,
                        &segment, &e.level, &e.low, &e.high) == 5)
            found[port] = e;
    }
    return found;
}

TEST(AdaptiveCommandsTest, SensitivityLandsWithinItsIntervalOfTheSimulatedDut) {
    const struct {
        const char* model;
        int ports;
    } models[] = {{"et", 2}, {"pb", 2}, {"mimo", 4}};
    const double truth[4] = {-90.4, -91.6, -89.7, -92.3};
    for (const auto& m : models)
        // A 95 % interval misses the truth one time in twenty: these seeds
        // are ones where it holds on every port, so a shifted level or a
        // mixed-up port shows as a miss.
        for (int seed : {2, 7, 8}) {
            ToolDir dir;
            const ToolRun run = dir.Run(
                std::string("sensitivity --model ") + m.model + " --seed " + std::to_string(seed) +
                " --dut-sensitivity -90.4,-91.6,-89.7,-92.3 --latency-ms 5 --csv steps.csv");
            ASSERT_EQ(run.status, 0) << m.model << " " << seed << "\n" << run.err;
            const std::map<int, Estimate> estimates = ParseEstimates(run.out);
            ASSERT_EQ(estimates.size(), static_cast<size_t>(m.ports)) << run.out;
            for (const auto& [port, e] : estimates) {
                EXPECT_LE(e.low, truth[port - 1])
                    << m.model << " seed " << seed << " port " << port;
                EXPECT_GE(e.high, truth[port - 1])
                    << m.model << " seed " << seed << " port " << port;
                // The default precision: 0.17 dB either side at most.
                EXPECT_LE(e.high - e.low, 0.34) << m.model << " port " << port;
            }
            // The same records as a sweep: the table and summary on stdout,
            // the steps in the CSV.
            EXPECT_EQ(ParseSummary(run.out).levelDbm.size(), static_cast<size_t>(m.ports));
            EXPECT_FALSE(ParseTable(run.out).empty());
            EXPECT_NE(dir.Read("steps.csv").find("run_id,repeat,entry,step,port,segment,"),
                      std::string::npos);
            EXPECT_NE(run.out.find("station time"), std::string::npos);
        }
}

TEST(AdaptiveCommandsTest, DutWaterfallSetsEachPortsWidth) {
    // One width per port: the fitted waterfall follows each port's own.
    ToolDir dir;
    const ToolRun run = dir.Run(
        "sensitivity --model mimo --seed 3 --ports 1,2 --dut-waterfall 1,4 --dut-sensitivity -90");
    ASSERT_EQ(run.status, 0) << run.err;
    const double widths[] = {1.0, 4.0};
    for (int port : {1, 2}) {
        const std::string head = "port " + std::to_string(port) + ", segment 0: ";
        const size_t at = run.out.find(head);
        ASSERT_NE(at, std::string::npos) << run.out;
        const size_t w = run.out.find("waterfall ", at);
        ASSERT_NE(w, std::string::npos) << run.out;
        EXPECT_NEAR(std::atof(run.out.c_str() + w + 10), widths[port - 1], 0.35 * widths[port - 1])
            << run.out;
    }
}

TEST(AdaptiveCommandsTest, PopulationFileGrowsAndPlacesTheFirstRound) {
    // Each run adds its ports; once the product has enough DUTs the first
    // round lies about them instead of over the whole range.
    ToolDir dir;
    const char* duts[] = {"-90.2", "-89.6", "-90.5"};
    for (const char* dut : duts) {
        const ToolRun run =
            dir.Run(std::string("sensitivity --model mimo --ports 1,2 --population pop.txt "
                                "--dut-sensitivity ") +
                    dut);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    std::istringstream lines(dir.Read("pop.txt"));
    int entries = 0;
    for (std::string line; std::getline(lines, line); ++entries) {
        int segment = -1;
        double level = 0.0, width = 0.0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %lf %lf", &segment, &level, &width), 3) << line;
        EXPECT_EQ(segment, 0);
        EXPECT_NEAR(level, -90.0, 1.0);
    }
    EXPECT_EQ(entries, 6);
    const ToolRun placed = dir.Run(
        "sensitivity --model mimo --ports 1 --population pop.txt --dut-sensitivity -90.1 "
        "--csv steps.csv");
    ASSERT_EQ(placed.status, 0) << placed.err;
    const std::vector<TableRow> rows = ParseTable(placed.out);
    ASSERT_FALSE(rows.empty());
    // The default range runs to -84 dBm; the product's first round stays
    // within a few dB of -90.
    for (const TableRow& r : rows) EXPECT_LT(r.target, -86.0) << r.entry << "/" << r.step;
    dir.Write("bad.txt", "0 -90 two\n");
    const ToolRun bad = dir.Run("sensitivity --population bad.txt");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad.txt, line 1"), std::string::npos) << bad.err;
}

TEST(AdaptiveCommandsTest, VerifyPassesAGoodDutAndFailsABadOne) {
    const struct {
        const char* dut;
        int status;
        const char* word;
    } cases[] = {{"-91.5", 0, "segment 0: pass at"}, {"-88.5", 3, "segment 0: fail at"}};
    for (const char* model : {"et", "pb", "mimo"})
        for (const auto& c : cases) {
            ToolDir dir;
            const ToolRun run = dir.Run(std::string("verify --model ") + model +
                                        " --limit -90 --ports 1 --dut-sensitivity " + c.dut);
            EXPECT_EQ(run.status, c.status) << model << " " << c.dut << "\n" << run.out << run.err;
            EXPECT_NE(run.out.find(c.word), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("decided at the 0.2 % risk bound"), std::string::npos);
        }
}

TEST(AdaptiveCommandsTest, VerifyDecidesAtTheLimitAtTheDutPort) {
    // Played at -89.63 dBm, ET port 1 receives -89.39 dBm (the switch's gain
    // error); a DUT 0.25 dB worse than the limit is a bad DUT all the same.
    // The PB, with no gain error, receives the limit itself.
    const struct {
        const char* model;
        const char* dut;
        int status;
        double receivedDbm;
    } cases[] = {{"et", "-89.38", 3, -89.39},
                 {"et", "-89.88", 0, -89.39},
                 {"mimo", "-89.38", 3, -89.32},
                 {"pb", "-89.38", 3, -89.63}};
    for (const auto& c : cases) {
        ToolDir dir;
        const ToolRun run =
            dir.Run(std::string("verify --model ") + c.model +
                    " --seed 1 --latency-ms 5 --limit -89.63 --ports 1 --json v.json "
                    "--dut-sensitivity " +
                    c.dut);
        EXPECT_EQ(run.status, c.status) << c.model << " " << c.dut << "\n" << run.out << run.err;
        const nlohmann::json m = nlohmann::json::parse(dir.Read("v.json"))["measurements"][0];
        EXPECT_EQ(m["levelDbm"], -89.63);
        EXPECT_EQ(m["playedDbm"], -89.63);
        EXPECT_NEAR(m["receivedDbm"].get<double>(), c.receivedDbm, 0.006) << c.model;
    }
}

TEST(AdaptiveCommandsTest, SensitivityCutShortByAFailureJudgesNothing) {
    // The recording of a two-port search replayed without its last quarter:
    // the library call of a later round fails, and the estimates of the
    // rounds before are no measurement to pass or fail.
    ToolDir dir;
    ASSERT_EQ(dir.Run("sensitivity --ports 1,2 --record full.jsonl").status, 0);
    std::istringstream lines(dir.Read("full.jsonl"));
    std::vector<std::string> kept;
    for (std::string line; std::getline(lines, line);) kept.push_back(line);
    std::string cut;
    for (size_t i = 0; i < kept.size() * 3 / 4; ++i) cut += kept[i] + "\n";
    dir.Write("cut.jsonl", cut);
    const ToolRun run =
        dir.Run("replay cut.jsonl sensitivity --ports 1,2 --limit -88 --json s.json");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find(": pass"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(": fail"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("port 2, segment 0 (6 Mb/s): sensitivity not measured"),
              std::string::npos)
        << run.out;
    const nlohmann::json doc = nlohmann::json::parse(dir.Read("s.json"));
    EXPECT_EQ(doc["outcome"], "error");
    ASSERT_EQ(doc["measurements"].size(), 2u);
    for (const nlohmann::json& m : doc["measurements"]) {
        EXPECT_EQ(m["outcome"], "not measured");
        EXPECT_TRUE(m["value"].is_null());
    }
}

TEST(AdaptiveCommandsTest, PbPlanSplitIntoSweepsPlaysEveryStepWithTheModeKept) {
    // 256 steps at 54 Mb/s run as three PB sweeps; the switch stays in
    // sequence mode between them, and every step must still be played.
    ToolDir dir;
    const ToolRun run = dir.Run(
        "sweep --model pb --segment 7 --from -50 --to -75.5 --step 0.1 --packets 200 --ports 1 "
        "--latency-ms 5 --progress");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("sweep 3/3"), std::string::npos) << run.err;
    const std::vector<TableRow> rows = ParseTable(run.out);
    ASSERT_EQ(rows.size(), 256u);
    for (const TableRow& r : rows) EXPECT_EQ(r.sent, 200) << r.entry << "/" << r.step;
    // The waterfall of segment 7 is where the simulated DUT has it.
    EXPECT_NEAR(ParseSummary(run.out).levelDbm.at(1), -73.0, 0.3);
}

TEST(AdaptiveCommandsTest, PbPlanRunsAsTheFewestSweepsThePacketBudgetAllows) {
    // 256 steps of 1000 packets: the PB sequencer holds 127 steps and a lead
    // step, and the library's budget of 30 ms per packet waits for them all.
    ToolDir dir;
    const ToolRun run = dir.Run(
        "sweep --model pb --latency-ms 20 --ports 1 --from -84 --to -96.75 --step 0.05 "
        "--packets 1000 --progress");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("sweep 1/3: 1 entries, 128 steps"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("sweep 3/3: 1 entries, 3 steps"), std::string::npos) << run.err;
    const std::vector<TableRow> rows = ParseTable(run.out);
    ASSERT_EQ(rows.size(), 256u);
    for (const TableRow& r : rows) EXPECT_EQ(r.sent, 1000) << r.entry << "/" << r.step;
}

TEST(AdaptiveCommandsTest, BadArgumentsExitWithUsage) {
    ToolDir dir;
    for (const char* args :
         {"verify", "verify --limit -90 --bad-factor 20", "sensitivity --precision 0",
          "sensitivity --from -90 --to -90.2 "
          "--search-step 5 --ports 5"}) {
        const ToolRun run = dir.Run(args);
        EXPECT_EQ(run.status, 2) << args << "\n" << run.err;
    }
}

}  // namespace
}  // namespace cli_e2e
