// Every station command recorded with --record and replayed with
// "dizevizi replay FILE" (the recording names its command): the same table
// and exit status; a replay asked for something else, or of a spoiled file,
// fails with the reason on stderr.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// Each command runs live once to make the recording, then replays twice from it. The live run's
// output is the reference, so no expected table is written out here.
TEST(ReplayTest, EveryStationCommandReplaysItsRecordedRun) {
    ToolDir dir;
    // The first word of each entry must be the command name, since the header check below takes it
    // from there.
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
        // Every pass overwrites run.jsonl in the shared directory, so both replays must run before
        // the next command records.
        const ToolRun live = dir.Run(command + " --record run.jsonl");
        ASSERT_EQ(live.status, 0) << command << "\n" << live.err;
        // Only the first 400 characters are searched, which keeps a match deep in the recorded
        // operations from counting as the header's.
        const std::string header = dir.Read("run.jsonl").substr(0, 400);
        EXPECT_NE(header.find("\"command\":[\"" + Words(command)[0] + "\""), std::string::npos)
            << header;
        // The stored command must leave out the recording option.
        EXPECT_EQ(header.find("--record"), std::string::npos) << header;
        // The first form takes the command from the recording, the second repeats it after the
        // file name; both must give the same result.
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
    // Only the end of the range differs from the recorded run, -90 instead of -89, and that
    // already changes a set-up command: -19.00 was recorded, -18.00 is asked for.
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

// The recording of "info" with its last operation once more: info asks for
// one operation fewer than it holds.
std::string WithOneOperationMore(const std::string& text) {
    // The text must end in a line break. Searching from the second last character skips that break
    // and finds the one before the last line.
    const size_t last = text.rfind('\n', text.size() - 2) + 1;
    std::string line = text.substr(last);
    const size_t comma = line.find(',');
    // The number starts at index 5, after the five characters {"n":. For {"n":9, the comma is at
    // 6, so one character is read and the copy gets 10.
    const int n = std::stoi(line.substr(5, comma - 5));  // {"n":N,
    line = "{\"n\":" + std::to_string(n + 1) + line.substr(comma);
    return text + line;
}

TEST(ReplayTest, SpoiledRecordingsAndCommandLinesAreRefused) {
    ToolDir dir;
    ASSERT_EQ(dir.Run("info --model et --record run.jsonl").status, 0);
    std::string text = dir.Read("run.jsonl");
    // Dropping five characters takes the final line break and the end of the last record, leaving
    // that line incomplete.
    dir.Write("cut.jsonl", text.substr(0, text.size() - 5));
    dir.Write("v2.jsonl", "{\"format\":\"dizevizi-recording\",\"schema\":2}\n");
    dir.Write("longer.jsonl", WithOneOperationMore(text));
    // A gigabyte that takes no disk: refused by its size, before it is read.
    dir.Write("huge.jsonl", "");
    // resize_file needs an existing file, hence the empty write before it. The size, 1073741824
    // bytes, is four times the limit named in the message below.
    std::filesystem::resize_file(dir.path() / "huge.jsonl", uintmax_t{1} << 30);

    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    // Status 1 goes with a recording that is refused or diverges, 2 with a command line that
    // cannot be run. So v2.jsonl gives 1 with a command after it and 2 without one.
    const Case cases[] = {
        {"replay cut.jsonl info --model et", 1, "the recording is refused: cut.jsonl: line "},
        {"replay v2.jsonl info --model et", 1,
         "line 1: schema version 2, this program reads version 1"},
        {"replay missing.jsonl info", 1, "missing.jsonl: cannot be opened"},
        {"replay longer.jsonl info --model et", 1,
         "the command asked for 9 of the 10 operations of the recording; the replay diverged"},
        {"replay --partial longer.jsonl info --model et", 0, "(a partial replay)"},
        {"replay huge.jsonl info", 1,
         "huge.jsonl: larger than the limit of 268435456 bytes a recording (256 MiB)"},
        // A device without end or line break: refused at the line limit.
        {"replay /dev/zero info", 1,
         "/dev/zero: line 1: longer than the limit of 67108864 bytes a line (64 MiB)"},
        {"replay run.jsonl compare a b", 2,
         "replay runs info, sweep, sensitivity, verify, tx or cw"},
        {"replay v2.jsonl", 2, "does not name the command that made it; give it after FILE"},
        {"replay", 2, "replay needs a recording FILE"},
        {"info --record", 2, "--record"},
    };
    for (const Case& c : cases) {
        const ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, c.status) << c.args << "\n" << run.err;
        // The message is looked for on stderr in the --partial case too, which succeeds but must
        // still say that the replay was partial.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
}

}  // namespace
}  // namespace cli_e2e
