// The tx and cw commands as processes on every simulated model.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// The "DUT power" column of the tx table.
std::vector<double> DutPowers(const std::string& out) {
    std::vector<double> powers;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> w = Words(line);
        // A data row has exactly seven words and opens with a digit, so headings and messages are
        // dropped. The size test comes first because a blank line gives no words and w[0] would
        // not exist. The cast keeps isdigit within its defined range for characters that are
        // negative as char.
        if (w.size() == 7 && std::isdigit(static_cast<unsigned char>(w[0][0])))
            powers.push_back(std::stod(w[6]));
    }
    return powers;
}

// The three values of --power should give three rows, and the DUT power is expected to stay at 15
// dBm in each of them, whatever value the row was run with.
TEST(TxTest, MeasuredPowerLessGainOffsetIsTheDutsOnEveryModel) {
    ToolDir dir;
    for (const char* model : {"et", "pb", "mimo", "zelb"}) {
        for (int port : {1, 2}) {
            ToolRun run = dir.Run(std::string("tx --model ") + model + " --port " +
                                  std::to_string(port) + " --power 15,10,5 --captures 3");
            // A failed run ends the test here, with the tool's own error text, before its output
            // is read as a table.
            ASSERT_EQ(run.status, 0) << model << run.err;
            std::vector<double> powers = DutPowers(run.out);
            // The count guards the loop below: with no rows parsed, that loop would check nothing
            // and pass.
            ASSERT_EQ(powers.size(), 3u) << run.out;
            // The simulated DUTs transmit 15 dBm within a few tenths.
            for (double p : powers) EXPECT_NEAR(p, 15.0, 0.5) << model << " port " << port;
        }
    }
}

TEST(TxTest, ToleranceJudgesEachStepAgainstItsOwnExpectedPower) {
    // A level sweep of 15, 10 and 5 dBm: a DUT that ignores its steps (the
    // simulator's default, 15 dBm throughout) fails the lower two, one that
    // follows them passes, one 1.6 dB short at the last step fails there.
    const struct {
        const char* dut;
        int status;
        const char* outcomes;  // per step
    } cases[] = {{"", 3, "pff"},
                 {" --dut-tx-power 15,10,5", 0, "ppp"},
                 {" --dut-tx-power 15,10,3.4", 3, "ppf"}};
    for (const char* model : {"et", "pb", "mimo"})
        for (const auto& c : cases) {
            ToolDir dir;
            const ToolRun run = dir.Run(std::string("tx --model ") + model +
                                        " --power 15,10,5 --tolerance 1 --json tx.json" + c.dut);
            ASSERT_EQ(run.status, c.status) << model << c.dut << "\n" << run.out << run.err;
            const nlohmann::json doc = nlohmann::json::parse(dir.Read("tx.json"));
            ASSERT_EQ(doc["measurements"].size(), 3u);
            const double expected[] = {15.0, 10.0, 5.0};
            for (size_t i = 0; i < 3; ++i) {
                const nlohmann::json& m = doc["measurements"][i];
                EXPECT_EQ(m["step"], i + 1);
                EXPECT_EQ(m["expectedDbm"], expected[i]);
                EXPECT_EQ(m["limits"]["low"], expected[i] - 1.0);
                EXPECT_EQ(m["limits"]["high"], expected[i] + 1.0);
                EXPECT_NEAR(m["differenceDb"].get<double>(), m["value"].get<double>() - expected[i],
                            1e-9);
                EXPECT_EQ(m["outcome"], std::string(c.outcomes[i] == 'p' ? "pass" : "fail"))
                    << model << c.dut << " step " << i + 1;
            }
            EXPECT_NE(run.out.find("step 3: DUT power"), std::string::npos) << run.out;
        }
    // One band for every step and a tolerance per step do not go together.
    ToolDir dir;
    EXPECT_EQ(dir.Run("tx --power 15,10 --tolerance 1 --limit 14,16").status, 2);
}

TEST(CwTest, LevelsPerPortOrTheRefusalOfTwoPortSwitches) {
    ToolDir dir;
    for (const char* model : {"mimo", "zelb"}) {
        ToolRun run = dir.Run(std::string("cw --model ") + model + " --level -45");
        EXPECT_EQ(run.status, 0) << model << run.err;
        for (int p = 1; p <= 4; ++p) {
            std::string prefix = "port " + std::to_string(p) + ": ";
            size_t at = run.out.find(prefix);
            // This has to stop the test: adding the eight characters of "port 1: " to npos wraps
            // round to 7, and the number would be read from an unrelated place.
            ASSERT_NE(at, std::string::npos) << run.out;
            // stod stops at the first character that is not part of the number, so whatever
            // follows the level on the line does not matter.
            EXPECT_NEAR(std::stod(run.out.substr(at + prefix.size())), -45.0, 0.5) << model;
        }
        EXPECT_NE(run.out.find("output on"), std::string::npos);
    }
    // The PB sets no port gains and the ET has no ports 3 and 4: the code
    // stays visible, with why, and the levels of the two ports.
    const struct {
        const char* model;
        const char* why;
    } twoPort[] = {
        {"et", "the ET switch has DUT ports 1 and 2 only; their gains are set"},
        {"pb", "the PB switch has no port gains"},
    };
    for (const auto& c : twoPort) {
        ToolRun run = dir.Run(std::string("cw --model ") + c.model + " --level -45");
        // These checks do not stop the test, so one run shows the exit status and each missing
        // part of the message together.
        EXPECT_EQ(run.status, 1) << c.model;
        EXPECT_NE(run.err.find("HXEXT_MpsSetVsgCW returned 21: a port attenuation could not be "
                               "set"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("output left off"), std::string::npos) << run.err;
        // Even with exit status 1, standard output must list both existing ports at the requested
        // level.
        for (int p = 1; p <= 2; ++p) {
            std::string prefix = "port " + std::to_string(p) + ": ";
            size_t at = run.out.find(prefix);
            ASSERT_NE(at, std::string::npos) << run.out;
            EXPECT_NEAR(std::stod(run.out.substr(at + prefix.size())), -45.0, 0.5) << c.model;
        }
        EXPECT_EQ(run.out.find("port 3"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("output on"), std::string::npos);
    }
}

// A port gain the box refuses leaves the output off: the record holds no
// level as a pass or a fail, and the table no judgement.
TEST(CwTest, RefusedPortGainLeavesEveryLevelNotMeasured) {
    ToolDir dir;
    const ToolRun run = dir.Run(
        "cw --model mimo --level -45 --limit -46,-44 --json cw.json --csv cw.csv "
        "--sim-fault fail_command_prefix=AB_GAIN_ERR_GET:5:2");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("output left off"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find(": pass"), std::string::npos) << run.out;
    const nlohmann::json doc = nlohmann::json::parse(dir.Read("cw.json"));
    EXPECT_EQ(doc["outcome"], "error");
    ASSERT_EQ(doc["measurements"].size(), 4u);
    for (const nlohmann::json& m : doc["measurements"]) {
        EXPECT_EQ(m["outcome"], "not measured") << m;
        EXPECT_TRUE(!m.contains("value") || m["value"].is_null()) << m;
    }
    EXPECT_NE(dir.Read("cw.csv").find("not measured"), std::string::npos) << dir.Read("cw.csv");
}

}  // namespace
}  // namespace cli_e2e
