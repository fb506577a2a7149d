// Every run whose arguments were valid leaves its record, however it ends:
// a failed call (the error named), a stop by signal (aborted, exit 130), a
// reader that closed the pipe. Its outputs never replace a link, a
// descriptor or each other, and the library's console lines stay off the
// results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

using nlohmann::json;

json ReadJson(const ToolDir& dir, const std::string& name) {
    return json::parse(dir.Read(name));
}

bool Validates(const ToolDir& dir, const std::string& files) {
    const std::string command = "cd '" + dir.path().string() + "' && /usr/bin/python3 '" +
                                DIZEVIZI_RECORD_VALIDATOR + "' '" + DIZEVIZI_RECORD_SCHEMA + "' " +
                                files + " >validate.txt 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(RecordEndsTest, AFailedRunWritesItsRecordNamingTheFailedCall) {
    ToolDir dir;
    const char* const commands[] = {
        "sweep --model none --csv sweep.csv --report sweep.html --json sweep.json",
        "sensitivity --model none --json sensitivity.json",
        "verify --model none --limit -90 --json verify.json",
        "tx --model none --json tx.json",
        "cw --model none --json cw.json",
    };
    std::string files;
    for (const std::string command : commands) {
        const ToolRun run = dir.Run(command);
        EXPECT_EQ(run.status, 1) << command << "\n" << run.err;
        const std::string name = Words(command).back();
        files += " " + name;
        const json record = ReadJson(dir, name);
        EXPECT_EQ(record["outcome"], "error") << command;
        EXPECT_EQ(record["error"]["function"], "HXEXT_MpsInitialize") << command;
        EXPECT_EQ(record["error"]["code"], 3) << command;
        EXPECT_EQ(record["error"]["name"], "HXEXT_ERROR_HW_NOT_IDENTIFIED") << command;
        EXPECT_EQ(record["error"]["meaning"], "the switch hardware was not identified");
        EXPECT_EQ(record["error"]["testerText"], "ZelbGetSerialNumber: no serial number");
        EXPECT_EQ(record["run"]["station"]["model"], "none") << command;
    }
    EXPECT_TRUE(Validates(dir, files)) << dir.Read("validate.txt");
    EXPECT_EQ(dir.Read("sweep.csv").rfind("run_id,name,", 0), 0u);
    EXPECT_NE(dir.Read("sweep.html").find("error"), std::string::npos);
    // A sweep whose first library sweep is refused: the curves it planned
    // are listed as not measured.
    const ToolRun refused =
        dir.Run("sweep --model mimo --from 0 --to -2 --step 1 --ports 1,3 --json refused.json");
    EXPECT_EQ(refused.status, 1) << refused.err;
    const json record = ReadJson(dir, "refused.json");
    EXPECT_EQ(record["error"]["name"], "HXEXT_ERROR_LEVEL_TOO_HIGH");
    ASSERT_EQ(record["measurements"].size(), 2u);
    for (const json& m : record["measurements"]) {
        EXPECT_EQ(m["outcome"], "not measured") << m;
        EXPECT_TRUE(m["value"].is_null()) << m;
    }
    EXPECT_EQ(record["measurements"][1]["name"], "sensitivity.port3.segment0");
    EXPECT_TRUE(Validates(dir, "refused.json")) << dir.Read("validate.txt");
    // Arguments that are wrong write nothing.
    EXPECT_EQ(dir.Run("sweep --model none --offsets 1,2 --json bad.json").status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.json"));
}

// Starts the tool on a real clock, waits for its first progress line and
// sends it `signal`: the exit status.
int StopWhileRunning(const ToolDir& dir, const std::string& args, int signal) {
    std::filesystem::remove(dir.path() / "stderr.txt");
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string command =
            "exec '" DIZEVIZI_TOOL "' " + args + " >stdout.txt 2>stderr.txt";
        if (chdir(dir.path().c_str()) == 0) execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        _exit(127);
    }
    // A wait for the tool's own line, not for a time: the handler is in place.
    for (int i = 0; i < 2000 && dir.Read("stderr.txt").find("sweep 1/") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, signal);
    int raw = 0;
    waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 1000 + WTERMSIG(raw);
}

TEST(RecordEndsTest, AStopBySignalEndsTheSweepsAndWritesAnAbortedRecord) {
    ToolDir dir;
    // Two sweeps of 192 steps each on the real clock, half a second apiece.
    const std::string args =
        "sweep --model et --realtime --latency-ms 0 --from -80 --to -99.1 --step 0.1 "
        "--packets 2 --progress --json stopped.json";
    for (int signal : {SIGINT, SIGTERM}) {
        EXPECT_EQ(StopWhileRunning(dir, args, signal), 130) << dir.Read("stderr.txt");
        const json record = ReadJson(dir, "stopped.json");
        EXPECT_EQ(record["outcome"], "aborted");
        EXPECT_EQ(record["abortedBy"], std::string(signal == SIGINT ? "SIGINT" : "SIGTERM"));
        // The first sweep's steps are kept; the second never started.
        EXPECT_EQ(record["steps"].size(), 192u);
        EXPECT_NE(dir.Read("stderr.txt").find("stopped by SIG"), std::string::npos);
        EXPECT_TRUE(Validates(dir, "stopped.json")) << dir.Read("validate.txt");
    }
}

TEST(RecordEndsTest, AStopEndsTheRunOfRoundsAndLeavesTheSwitchReset) {
    ToolDir dir;
    const std::string args =
        "sensitivity --model mimo --ports 1,2 --realtime --latency-ms 1 --progress "
        "--record stopped.rec --json stopped.json";
    EXPECT_EQ(StopWhileRunning(dir, args, SIGINT), 130) << dir.Read("stderr.txt");
    EXPECT_EQ(ReadJson(dir, "stopped.json")["outcome"], "aborted");
    // The last firmware command the recording holds is the reset's last:
    // the run of rounds was ended, not left entered (the MIMO sweep has no
    // stop of its own that would reset it).
    std::istringstream lines(dir.Read("stopped.rec"));
    std::string line, lastCommand;
    while (std::getline(lines, line)) {
        const json op = json::parse(line);
        if (op.value("op", "") == "MiscReqParm") lastCommand = op["args"]["cmd"];
    }
    EXPECT_EQ(lastCommand, "L1_PD_REG_SET:6=0x00,0x00000000");
    EXPECT_TRUE(Validates(dir, "stopped.json")) << dir.Read("validate.txt");
}

TEST(RecordEndsTest, AClosedPipeStillLeavesTheRecord) {
    ToolDir dir;
    const std::string command = "cd '" + dir.path().string() +
                                "' && '" DIZEVIZI_TOOL
                                "' sweep --model mimo --json piped.json 2>stderr.txt | head -1 "
                                ">first.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_FALSE(dir.Read("first.txt").empty());
    EXPECT_EQ(ReadJson(dir, "piped.json")["outcome"], "pass");
}

TEST(RecordEndsTest, TheLibrarysConsoleLinesGoToStandardError) {
    ToolDir dir;
    // Above the ET's highest level the library warns on its console.
    const ToolRun run =
        dir.Run("sweep --model et --from 0 --to -2 --step 1 --ports 1 --packets 10");
    EXPECT_NE(run.err.find("WARNING: Tester Output Power too high"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("WARNING"), std::string::npos) << run.out;
    EXPECT_FALSE(ParseTable(run.out).empty()) << run.out;
}

TEST(RecordEndsTest, OutputsThatWouldBeLostAreRefusedBeforeTheRun) {
    ToolDir dir;
    std::filesystem::create_symlink("real.json", dir.path() / "link.json");
    struct Case {
        const char* args;
        const char* message;
    };
    const Case refused[] = {
        {"sweep --model pb --record same.jsonl --json same.jsonl", "given as more than one output"},
        {"tx --model pb --record same.jsonl --csv ./same.jsonl", "given as more than one output"},
        {"cw --model pb --json link.json --csv real.json", "given as more than one output"},
        {"sweep --model pb --json /dev/stdout", "names an open descriptor; give \"-\""},
        {"sweep --model pb --record /dev/null", "not a regular file"},
    };
    for (const Case& c : refused) {
        const ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args << "\n" << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << "\n" << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "same.jsonl"));

    // A link is written where it points and stays a link; "-" is standard
    // output, after the table.
    ToolRun run = dir.Run("cw --model mimo --json link.json");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.json"));
    EXPECT_EQ(ReadJson(dir, "real.json")["run"]["command"], "cw");
    run = dir.Run("cw --model mimo --json -");
    ASSERT_EQ(run.status, 0) << run.err;
    const size_t brace = run.out.find("\n{");
    ASSERT_NE(brace, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("outcome: pass"), std::string::npos);
    EXPECT_EQ(json::parse(run.out.substr(brace))["outcome"], "pass");
}

TEST(RecordEndsTest, ARecordingAnotherProgramWritesIsRefusedAndKept) {
    ToolDir dir;
    dir.Write("busy.jsonl", "lines of another run\n");
    const int fd = open((dir.path() / "busy.jsonl").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    const ToolRun run = dir.Run("sweep --model pb --record busy.jsonl --json busy.json");
    close(fd);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("another program is writing this recording"), std::string::npos)
        << run.err;
    EXPECT_EQ(dir.Read("busy.jsonl"), "lines of another run\n");
    EXPECT_EQ(ReadJson(dir, "busy.json")["outcome"], "error");
}

}  // namespace
}  // namespace cli_e2e
