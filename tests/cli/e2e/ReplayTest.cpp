// Every station command recorded with --record and replayed with
// "dizevizi replay FILE" (the recording names its command): the same table
// and exit status; a replay asked for something else, or of a spoiled file,
// fails with the reason on stderr.
#include <gtest/gtest.h>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

TEST(ReplayTest, EveryStationCommandReplaysItsRecordedRun) {
    ToolDir dir;
    const char* const commands[] = {
        "info --model pb",
        "sweep --model et --from -93 --to -89 --packets 100",
        "sweep --model mimo --from -93 --to -89 --packets 100 --json per.json",
        "sensitivity --model et --ports 1 --dut-sensitivity -90.3",
        "verify --model mimo --limit -90 --ports 1 --dut-sensitivity -91.5",
        "tx --model zelb --power 15,10 --captures 2",
        "tx --model pb --port 2 --power 15",
        "cw --model mimo --level -30",
    };
    for (const std::string command : commands) {
        const ToolRun live = dir.Run(command + " --record run.jsonl");
        ASSERT_EQ(live.status, 0) << command << "\n" << live.err;
        const std::string header = dir.Read("run.jsonl").substr(0, 400);
        EXPECT_NE(header.find("\"command\":[\"" + Words(command)[0] + "\""), std::string::npos)
            << header;
        EXPECT_EQ(header.find("--record"), std::string::npos) << header;
        for (const std::string& replayed :
             {std::string("replay run.jsonl"), "replay run.jsonl " + command}) {
            const ToolRun replay = dir.Run(replayed);
            EXPECT_EQ(replay.status, 0) << replayed << "\n" << replay.err;
            EXPECT_EQ(replay.out, live.out) << replayed;
            EXPECT_EQ(replay.err, "") << replayed;
        }
    }
}

TEST(ReplayTest, ADifferentCommandFailsWithTheDivergenceReport) {
    ToolDir dir;
    ASSERT_EQ(dir.Run("sweep --model et --from -93 --to -89 --record run.jsonl").status, 0);
    const ToolRun run = dir.Run("replay run.jsonl sweep --model et --from -93 --to -90");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("dizevizi: replay diverged at operation "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("  expected: MiscReqParm {\"cmd\":\"AB_MLT_SETUP:5=-19.00"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("  asked:    MiscReqParm {\"cmd\":\"AB_MLT_SETUP:5=-18.00"),
              std::string::npos)
        << run.err;
}

TEST(ReplayTest, SpoiledRecordingsAndCommandLinesAreRefused) {
    ToolDir dir;
    ASSERT_EQ(dir.Run("info --model et --record run.jsonl").status, 0);
    std::string text = dir.Read("run.jsonl");
    dir.Write("cut.jsonl", text.substr(0, text.size() - 5));
    dir.Write("v2.jsonl", "{\"format\":\"dizevizi-recording\",\"schema\":2}\n");

    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"replay cut.jsonl info --model et", 1, "the recording is refused: cut.jsonl: line "},
        {"replay v2.jsonl info --model et", 1,
         "line 1: schema version 2, this program reads version 1"},
        {"replay missing.jsonl info", 1, "missing.jsonl: cannot be opened"},
        {"replay run.jsonl compare a b", 2,
         "replay runs info, sweep, sensitivity, verify, tx or cw"},
        {"replay v2.jsonl", 2, "does not name the command that made it; give it after FILE"},
        {"replay", 2, "replay needs a recording FILE"},
        {"info --record", 2, "--record"},
    };
    for (const Case& c : cases) {
        const ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
}

}  // namespace
}  // namespace cli_e2e
