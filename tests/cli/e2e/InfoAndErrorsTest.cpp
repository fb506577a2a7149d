// The tool as a process: info on every model, and the error paths (bad
// arguments get a message and the usage, library codes their meaning).
#include <gtest/gtest.h>

#include <filesystem>

#include "tool_runner.h"

namespace cli_e2e {
namespace {

// Runs the tool with argument strings and judges it by exit status, standard output and standard
// error alone. The tests agree on the statuses: 0 for an answer given, 1 when the station, the
// library or the output fails, 2 when the arguments or a plan are refused before a sweep starts.
// Most cases sit in tables that pair an argument string with a fragment its output must hold, so
// text around the fragment may change freely, while rewording the fragment itself breaks the case.
// Each test makes its own ToolDir, so the plan files one test writes are not there for another.
TEST(InfoTest, VersionsModelAndSerialOfEveryStation) {
    // One row per simulated model. The detected text carries the library's model type number,
    // which does not follow the order of the rows. The PB row expects a dash where the other
    // stations show a serial number.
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
        // The library and switch layer strings are pinned in full, date included, so a new version
        // of either has to be entered here as well.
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

// The 3 in the name is the library's return code, quoted in the message. The process itself exits
// with 1, because exit status 3 is what a completed measurement with a failing verdict gives.
TEST(ErrorTest, StationWithoutHardwareFailsWithCode3AndItsMeaning) {
    ToolDir dir;
    // Commands that measure and info, which only asks, have to stop at the same initialization
    // error.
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
    // One value here and 128 more from the loop (i runs from 1 to 128) make 129, one above the 128
    // steps that tx accepts.
    std::string powers129 = "tx --power 10";
    for (int i = 1; i < 129; ++i) powers129 += ",10";
    // The arguments are a std::string here, not a const char*, because the 129-step row is built
    // at run time. Each message is a fragment looked for anywhere in the standard error; where a
    // row gives only an option's name, the test asks no more than that the message names it.
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"", "give one command: info, sweep,"},
        {"calibrate", "calibrate"},
        {"sweep --colour red", "--colour"},
        {"sweep --per-limit 150", "--per-limit"},
        {"sweep --ports 1,5", "--ports"},
        {"sweep --offsets 1,2", "--offsets takes 4 values, not 2"},
        {"sweep --packets 0", "--packets: 0 is below 1"},
        {"sweep --step x", "--step"},
        {"sweep --model et4", "--model"},
        {"sweep --plan missing.json", "missing.json"},
        {"sweep --plan plan.json --from -70", "--from and --plan cannot be given together"},
        {"tx --captures 300", "--captures"},
        {powers129, "at most 128 steps"},
        {"cw --level", "--level"},
        {"info --dut-sensitivity -90,-90,-90,-90,-90", "--dut-sensitivity"},
        {"info --dut-waterfall 2,2,2,2,2", "--dut-waterfall takes one value, or one per DUT port"},
        {"info --dut-waterfall 0", "--dut-waterfall"},
        // Numbers: no "nan" or "inf" slips through a range, and one-sided
        // limits read as such.
        {"sweep --step -1", "--step: -1: give a value of 0 or more"},
        {"sweep --freq 0", "--freq: 0 is outside 1 to 6000"},
        // No instrument plays it; it used to reach the library and fail there.
        {"sweep --freq 1e308", "--freq: 1e308 is outside 1 to 6000"},
        {"sweep --from 1e400", "--from: \"1e400\" is beyond any value"},
        {"tx --limit 16,14", "--limit 16,14: the low end comes first"},
        {"cw --limit 1", "--limit"},
        {"compare", "before is required"},
        {"sweep --freq nan", "--freq: \"nan\" is not a number"},
        {"sweep --per-limit nan", "--per-limit: \"nan\" is not a number"},
        {"sweep --from inf", "--from: \"inf\" is not a number"},
        {"sweep --offsets 1,nan,0,0", "--offsets: \"nan\" is not a number"},
        {"cw --level nan", "--level: \"nan\" is not a number"},
        {"tx --trigger -inf", "--trigger: \"-inf\" is not a number"},
        {"tx --power 1e9", "--power: 1e9 is outside -100 to 40"},
        {"sweep --airtime-us 1e308", "--airtime-us: 1e308 is outside 1 to 1e+06"},
        {"info --dut-sensitivity nan", "--dut-sensitivity: \"nan\" is not a number"},
        {"info --seed -1", "--seed: \"-1\" is not a whole number of 0 or more"},
        {"sweep --csv ''", "--csv: a file name is needed"},
        {"sweep --plot plot.png", "--plot: \"plot.png\": the plot is written as SVG"},
        {"sweep sweep", "unexpected argument: sweep"},
        {"--model pb info", "\"--model\" came before the command"},
    };
    ToolDir dir;
    // The plan has to exist, so that the row giving both --from and --plan meets their conflict
    // and not the missing-file error that missing.json is there for.
    dir.Write("plan.json", "[{}]");
    for (const auto& c : cases) {
        ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        // One line saying what is wrong, then where the help of the command
        // named is: never the whole help.
        std::string hint = "Run \"dizevizi --help\" for the commands.\n";
        // Works out which hint to expect from the first word of the arguments. rfind with position
        // 0 matches only at the start, and the added space keeps the match to a whole word; the
        // equality covers a bare command such as "compare". So "sweep sweep" expects the sweep
        // hint, while "", "calibrate" and "--model pb info" keep the general one. A row for a
        // command not in this list needs the command added, or the general hint is expected.
        for (const char* command : {"info", "sweep", "tx", "cw", "compare"})
            if (c.args.rfind(std::string(command) + " ", 0) == 0 || c.args == command)
                hint = std::string("Run \"dizevizi ") + command + " --help\" for its options.\n";
        // Everything after the first newline has to equal the hint exactly, which also holds the
        // message to a single line. With no newline at all, npos + 1 wraps to 0 and the whole text
        // is compared, so the check still fails as it should.
        EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), hint) << c.args << ": " << run.err;
        EXPECT_EQ(run.err.find("Usage:"), std::string::npos) << c.args << ": " << run.err;
        // No limit shows as the largest double.
        EXPECT_EQ(run.err.find("179769313"), std::string::npos) << c.args << ": " << run.err;
        // Errors go to the standard error only, so whoever reads the tool's output from a pipe
        // gets nothing to mistake for a result.
        EXPECT_EQ(run.out, "") << c.args;
    }
}

TEST(ErrorTest, HelpOfEachCommandNamesTheTool) {
    ToolDir dir;
    for (const char* args : {"help", "--help"}) {
        ToolRun run = dir.Run(args);
        EXPECT_EQ(run.status, 0) << args;
        // The general help names a SUBCOMMAND in its usage line; the help of a single command,
        // checked further down, has that command in its place.
        EXPECT_NE(run.out.find("Usage: dizevizi [OPTIONS] SUBCOMMAND"), std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("\"dizevizi COMMAND --help\" lists the options"), std::string::npos)
            << run.out;
        // Every command is listed, replay too.
        for (const char* command :
             {"info", "sweep", "sensitivity", "verify", "tx", "cw", "compare", "replay"})
            EXPECT_NE(run.out.find(std::string("\n  ") + command + " "), std::string::npos)
                << command << "\n"
                << run.out;
    }
    for (const char* command : {"info", "sweep", "sensitivity", "verify", "tx", "cw", "compare"}) {
        ToolRun run = dir.Run(std::string(command) + " --help");
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_NE(run.out.find(std::string("Usage: dizevizi ") + command + " [OPTIONS]"),
                  std::string::npos)
            << run.out;
        // Types in words, not the parser's ("TEXT:FILE", "INT:INT in [1 - 4]").
        for (const char* raw : {"TEXT:", "INT:", "FLOAT", "UINT", " in [", "Excludes"})
            EXPECT_EQ(run.out.find(raw), std::string::npos) << command << ": " << raw << "\n"
                                                            << run.out;
    }
    // The lower bound and the default are part of the expected text, so changing either in the
    // tool means changing it here.
    EXPECT_NE(dir.Run("sweep --help").out.find("--packets INTEGER >= 1 (default 200)"),
              std::string::npos);
    EXPECT_NE(dir.Run("sweep --help").out.find("--ports INTEGER 1..4,..."), std::string::npos);
}

// These arguments are well formed one by one; what is wrong shows only against the station, the
// plan's entries or the other options. They still count as usage errors (exit 2), unlike the plans
// that reach the library and come back with its code (exit 1).
TEST(ErrorTest, PlansTheStationCannotRunAreRefusedBeforeRunning) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"sweep --model et --ports 3", "port 3: this station has DUT ports 1 to 2"},
        {"sweep --model mimo --packets 30000 --from -80 --to -80",
         "longer than the sweep waits (30000.0 ms); use fewer packets per step"},
        {"sweep --plan bad.json", "unknown field \"from_dbm\""},
        {"sweep --segment 9", "no packet airtime is known for segment 9"},
        // A plan's faults name the entry.
        {"sweep --plan negative.json",
         "negative.json, entry 2: step -1 dB: the step is a "
         "magnitude"},
        {"sweep --plan port3.json",
         "port3.json, entry 2: port 3: this station has DUT ports 1 "
         "to 2"},
        {"sweep --plan many.json", "many.json has 31 entries; a plan has 1 to 30"},
        {"sweep --ports 2,1,2", "port 2 is named twice"},
        {"sweep --plan port3.json --model mimo", "port3.json, entry 3: port 3 is named twice"},
        {"sweep --plan huge.json", "huge.json, entry 1: \"packets\" 3000000000 is out of range"},
        {"sweep --plan overflow.json",
         "overflow.json, entry 2: \"from\" is a number beyond any level"},
        {"sweep --plan limits.json", "port 1, segment 0 has two limits, -90 and -91 dBm"},
        {"sweep --step 0", "a step of 0 dB cannot go from -84 to -96 dBm"},
        // Outputs: one file named twice would be overwritten by the other;
        // a device cannot be replaced by the finished file.
        {"sweep --csv same.csv --json ./same.csv", "./same.csv is given as more than one output"},
        {"sweep --plot /dev/full", "cannot write /dev/full: not a regular file"},
        {"tx --csv t.csv --report t.csv", "t.csv is given as more than one output"},
        // The PB's wait grows with the packets and shrinks with the latency.
        {"sweep --model pb --packets 1 --from -80 --to -80", "use more packets per step"},
        {"sweep --model pb --latency-ms 1000 --from -80 --to -80", "use a smaller --latency-ms"},
    };
    ToolDir dir;
    dir.Write("bad.json", R"([{"from_dbm": -70}])");
    // The first entry is valid, so the message must pick out entry 2, which also shows that
    // entries are counted from 1.
    dir.Write("negative.json",
              R"([{"from": -80, "to": -81}, {"from": -80, "to": -81, "step": -1}])");
    // Serves two cases. On the default station, with ports 1 to 2, entry 2 already fails on port
    // 3. On the four-port MIMO station entry 2 is valid, so the check gets as far as entry 3,
    // which names port 3 twice. Changing entry 2 or 3 affects both.
    dir.Write("port3.json", R"([{"from": -80, "to": -81, "ports": [1]},
        {"from": -80, "to": -81, "ports": [3]}, {"from": -80, "to": -81, "ports": [3, 3]}])");
    // 3000000000 is a valid JSON integer but exceeds 2147483647, the largest 32-bit signed value;
    // it has to be refused, not wrapped to another count.
    dir.Write("huge.json", R"([{"packets": 3000000000}])");
    // -1e400 is correct JSON syntax, but a double ends near 1.8e308, so the fault lies in the
    // number's size and not in the file's form.
    dir.Write("overflow.json", R"([{"from": -80, "to": -81}, {"from": -1e400, "to": -81}])");
    // The first entry names neither ports nor a segment, yet it collides with the second on port
    // 1, segment 0: left out, they cover that port and that segment. The level ranges do not
    // overlap, so it is the port and segment that may have only one limit.
    dir.Write("limits.json", R"([{"from": -80, "to": -81, "limit": -90},
        {"from": -82, "to": -84, "ports": [1], "limit": -91}])");
    // One entry here and 30 from the loop make 31, one more than a plan may have.
    std::string many = "[{}";
    for (int i = 1; i < 31; ++i) many += ",{}";
    dir.Write("many.json", many + "]");
    for (const auto& c : cases) {
        ToolRun run = dir.Run(c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
        // Looks for table rows rather than for empty output: what matters is that no step was
        // measured before the refusal.
        EXPECT_EQ(ParseTable(run.out).size(), 0u) << c.args;
    }
    // Nothing was written.
    for (const char* name : {"same.csv", "t.csv"})
        EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
}

TEST(InfoTest, VersionOfTheToolAndTheLibrary) {
    ToolDir dir;
    ToolRun run = dir.Run("--version");
    EXPECT_EQ(run.status, 0) << run.err;
    // rfind at position 0 demands that the output starts with the tool's own version. Only the
    // major number is fixed, so later 1.x versions pass.
    EXPECT_EQ(run.out.rfind("dizevizi 1.", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\nDIzevIzi: 1."), std::string::npos) << run.out;
}

// On Linux /dev/full opens normally and refuses each write for lack of space. Short output may sit
// in a buffer until it is flushed, so the tool can notice the failure only by checking the stream
// after that. Help, which otherwise exits with 0, is held to the same rule.
TEST(ErrorTest, OutputThatCannotBeWrittenFails) {
    ToolDir dir;
    for (const char* args : {"info", "sweep --from -80 --to -80", "sweep --help"}) {
        ToolRun run = dir.Run(args, "/dev/full");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.err.find("dizevizi: writing the standard output failed"), std::string::npos)
            << args << ": " << run.err;
    }
}

TEST(ErrorTest, LibraryCodesArePrintedWithTheirMeaning) {
    ToolDir dir;
    // Four values satisfy the parser, which refuses a list of two; the 7 is then turned down by
    // the library, hence exit 1 and a return code in the message.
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
    // The ET sweep plays such a plan all the same: the code, what it means
    // for the table, and the table.
    run = dir.Run("sweep --model et --from 0 --to -2 --step 1");
    // The exit status stays 1 although a table follows, so a script cannot take these rows for a
    // clean run.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("HXEXT_MpsRxPer_ET returned 19: the highest power level is above"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the ET sweep runs on"), std::string::npos) << run.err;
    // Levels 0, -1 and -2 dBm on the ET's two DUT ports give 3 x 2 = 6 rows, so the sweep ran to
    // its end.
    EXPECT_EQ(ParseTable(run.out).size(), 6u) << run.out;
    // A step beyond the range plans a last level far past the stop; the
    // message shows the levels the sweep really has.
    run = dir.Run("sweep --from -80 --to -100 --step 100");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("returned 20: the power range plus the spread of the port offsets"),
              std::string::npos)
        << run.err;
    // One step of 100 dB down from -80 dBm lands on -180 dBm, 80 dB past the requested stop of
    // -100. The printed range explains code 20, which the range as typed would not.
    EXPECT_NE(run.err.find("the sweep's levels run from -80.0 to -180.0 dBm"), std::string::npos)
        << run.err;
}

}  // namespace
}  // namespace cli_e2e
