// The tool's table, CSV, JSON and plot of a run read the same when the host
// program has switched the C library to a decimal-comma locale.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "cli/options.h"
#include "commands/commands.h"
#include "decimal_comma_locale.h"

namespace bench_tool {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which RunTool takes to mean that the command
// left no such output. Binary mode keeps the line ends as written.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each search resumes where the last replacement began, so the id must be non-empty and must not
// occur within "RUN", or the loop would never end.
std::string WithoutRunId(std::string text, const std::string& runId) {
    for (size_t at = text.find(runId); at != std::string::npos; at = text.find(runId, at))
        text.replace(at, runId.size(), "RUN");
    return text;
}

// What a run leaves, without what names the run itself (its id, times,
// duration and command line).
struct Outputs {
    int status = -1;
    std::string out, err, csv, plot;
    // Stays null when the run leaves no run.json.
    nlohmann::json record;
};

Outputs RunTool(const std::vector<std::string>& words, const fs::path& dir) {
    std::vector<const char*> argv{"dizevizi"};
    // The pointers borrow from words, which must stay unchanged until parsing is done.
    for (const std::string& w : words) argv.push_back(w.c_str());
    Options options;
    std::ostringstream out, err;
    Outputs o;
    o.status = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, out, err);
    // A negative status from parsing means there is a command to run; any other value is already
    // the final status.
    if (o.status < 0) o.status = RunCommand(options, out, err);
    o.out = out.str();
    o.err = err.str();
    const std::string json = Read(dir / "run.json");
    // A non-empty placeholder, because WithoutRunId would find an empty id at every position.
    std::string runId = "(none)";
    if (!json.empty()) {
        o.record = nlohmann::json::parse(json);
        // The id is copied before the loop below erases it, as the CSV and the plot still need it
        // for their replacements.
        runId = o.record["run"]["id"].get<std::string>();
        for (const char* key : {"id", "startTime", "endTime", "durationS", "commandLine"})
            o.record["run"].erase(key);
    }
    std::istringstream csv(Read(dir / "run.csv"));
    // getline drops the line end and the loop adds one back, so a missing final newline makes no
    // difference to the comparison.
    for (std::string line; std::getline(csv, line);)
        if (line.rfind("# run.", 0) != 0) o.csv += WithoutRunId(line, runId) + "\n";
    o.plot = WithoutRunId(Read(dir / "run.svg"), runId);
    // Clears the outputs for the next call, which may name fewer of them: the pb sweep writes only
    // JSON and must not pick up the CSV and plot of the et sweep. Removing a file that does not
    // exist is no error.
    for (const char* name : {"run.csv", "run.svg", "run.json"}) fs::remove(dir / name);
    return o;
}

TEST(DecimalCommaLocaleTest, EveryOutputOfACommandReadsAsInTheCLocale) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("dizevizi_locale_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    const std::string csv = (dir / "run.csv").string(), json = (dir / "run.json").string(),
                      plot = (dir / "run.svg").string();
    // The model must stay the third word, as the failure messages name a command by words[0] and
    // words[2], such as "sweep et".
    const std::vector<std::vector<std::string>> commands = {
        {"sweep", "--model", "et", "--csv", csv, "--json", json, "--plot", plot},
        {"sweep", "--model", "pb", "--json", json},
        {"sensitivity", "--model", "mimo", "--json", json},
        {"tx", "--model", "mimo", "--csv", csv, "--json", json},
        {"cw", "--model", "zelb", "--csv", csv, "--json", json},
    };
    for (const std::vector<std::string>& words : commands) {
        const Outputs c = RunTool(words, dir);
        // Without this check, two runs that both failed to write a record could compare equal and
        // pass.
        ASSERT_NE(c.record, nullptr) << words[0] << " " << words[2] << ": " << c.err;

        // Constructed after the reference run, so c is made before the switch; its scope ends
        // before the next command's reference run.
        DecimalCommaLocale comma;
        ASSERT_TRUE(comma.active()) << DecimalCommaLocale::kMissing;
        const Outputs german = RunTool(words, dir);
        const std::string what = words[0] + " " + words[2];
        EXPECT_EQ(german.status, c.status) << what;
        EXPECT_EQ(german.out, c.out) << what;
        EXPECT_EQ(german.err, c.err) << what;
        EXPECT_EQ(german.csv, c.csv) << what;
        EXPECT_EQ(german.plot, c.plot) << what;
        // Compares parsed values, not the JSON text.
        EXPECT_EQ(german.record, c.record) << what;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace bench_tool
