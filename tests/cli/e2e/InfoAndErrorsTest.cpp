// The tool as a process: info on every model, and the error paths (bad
// arguments get a message and the usage, library codes their meaning).
#include <gtest/gtest.h>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

TEST(InfoTest, VersionsModelAndSerialOfEveryStation) {
    const struct {
        const char* model;
        const char* detected;
        const char* serial;
    } cases[] = {
        {"et", "ET switch (model type 2)", "HXEX1234"},
        {"pb", "PB switch (model type 1)", "-"},
        {"mimo", "four-port MIMO hardware (model type 4)", "HXMM0042"},
        {"zelb", "Zelb adapter (model type 3)", "ZELB0007"},
    };
    ToolDir dir;
    for (const auto& c : cases) {
        ToolRun run = dir.Run(std::string("info --model ") + c.model);
        EXPECT_EQ(run.status, 0) << c.model << run.err;
        EXPECT_NE(run.out.find("library:      DIzevIzi: 1.8.73.1.2 (2010-06-18)"),
                  std::string::npos);
        EXPECT_NE(run.out.find("switch layer: ruvor : 0.0.7.2.3 : Jun 18, 2010"),
                  std::string::npos);
        EXPECT_NE(run.out.find(std::string("model:        ") + c.detected), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find(std::string("serial:       ") + c.serial), std::string::npos)
            << run.out;
    }
}

TEST(ErrorTest, StationWithoutHardwareFailsWithCode3AndItsMeaning) {
    ToolDir dir;
    for (const char* command : {"info", "sweep", "tx", "cw"}) {
        ToolRun run = dir.Run(std::string(command) + " --model none");
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.err.find("HXEXT_MpsInitialize returned 3: the switch hardware was not "
                               "identified"),
                  std::string::npos)
            << command << ": " << run.err;
        // The tester's own last error follows.
        EXPECT_NE(run.err.find("dizevizi: tester: "), std::string::npos) << run.err;
    }
}

TEST(ErrorTest, BadArgumentsGetAMessageAndTheUsage) {
    std::string powers129 = "tx --power 10";
    for (int i = 1; i < 129; ++i) powers129 += ",10";
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"", "A subcommand is required"},
        {"calibrate", "calibrate"},
        {"sweep --colour red", "--colour"},
        {"sweep --per-limit 150", "--per-limit"},
        {"sweep --ports 1,5", "--ports"},
        {"sweep --offsets 1,2", "--offsets"},
        {"sweep --packets 0", "--packets"},
        {"sweep --step x", "--step"},
        {"sweep --model et4", "--model"},
        {"sweep --plan missing.json", "missing.json"},
        {"sweep --plan plan.json --from -70", "excludes"},
        {"tx --captures 300", "--captures"},
        {powers129, "at most 128 steps"},
        {"cw --level", "--level"},
        {"info --dut-sensitivity -90,-90,-90,-90,-90", "--dut-sensitivity"},
    };
    ToolDir dir;
    dir.Write("plan.json", "[{}]");
    for (const auto& c : cases) {
        ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_NE(run.err.find("Usage: "), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args;
    }
}

TEST(ErrorTest, PlansTheStationCannotRunAreRefusedBeforeRunning) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"sweep --model et --ports 3", "port 3: this station has DUT ports 1 to 2"},
        {"sweep --model mimo --packets 30000 --from -80 --to -80",
         "plays longer than the sweep waits"},
        {"sweep --plan bad.json", "unknown field \"from_dbm\""},
        {"sweep --segment 9", "no packet airtime is known for segment 9"},
    };
    ToolDir dir;
    dir.Write("bad.json", R"([{"from_dbm": -70}])");
    for (const auto& c : cases) {
        ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        EXPECT_EQ(ParseTable(run.out).size(), 0u) << c.args;
    }
}

TEST(ErrorTest, LibraryCodesArePrintedWithTheirMeaning) {
    ToolDir dir;
    ToolRun run = dir.Run("sweep --offsets 7,0,0,0");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("HXEXT_MpsSetDutPortPowerLevelOffset returned 22: a DUT port "
                           "power-level offset is out of range"),
              std::string::npos)
        << run.err;
    // A plan above what the MIMO hardware can produce (-9 dBm at most).
    run = dir.Run("sweep --model mimo --from 0 --to -5 --step 1");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("HXEXT_MpsRxPer returned 19: the highest power level is above"),
              std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace cli_e2e
