/*
 * Runs the tool through the shell inside a scratch directory and turns the text it prints into
 * values that tests can compare. Each ToolDir owns one directory from construction to destruction,
 * and Run leaves the captured streams there as files, which it reads back with Read. The parsers
 * are separate from this and work on any string: they pick out the lines that fit their pattern
 * and skip the rest, so output in an unexpected form shows up as missing rows or entries, not as
 * an error.
 */
#include "tool_runner.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace cli_e2e {

ToolDir::ToolDir() {
    // The process id separates test programs running at the same time, and the counter separates
    // the directories of one program: the first ends in _0, the next in _1.
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("dizevizi_cli_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
}

ToolDir::~ToolDir() {
    // With an error code remove_all reports a failure here instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string ToolDir::Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ToolDir::Write(const std::string& name, const std::string& text) const {
    // The temporary stream is closed at the end of this statement, so a following Run finds the
    // whole text.
    std::ofstream(dir_ / name, std::ios::binary) << text;
}

ToolRun ToolDir::Run(const std::string& args, const std::string& stdoutPath) const {
    const std::string out = stdoutPath.empty() ? "stdout.txt" : "'" + stdoutPath + "'";
    // The cd makes relative names in the arguments refer to the scratch directory, and && keeps
    // the tool from running elsewhere if it fails. Input from /dev/null gives end of file at once,
    // so a read cannot hang the test.
    std::string command = "cd '" + dir_.string() + "' && '" DIZEVIZI_TOOL "' " + args + " >" + out +
                          " 2>stderr.txt </dev/null";
    int raw = std::system(command.c_str());
    ToolRun run;
    // system returns a wait status, not the exit code, so it has to be decoded; -1 stands for a
    // command that did not exit normally.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Read("stdout.txt");
    run.err = Read("stderr.txt");
    return run;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    return w;
}

std::vector<TableRow> ParseTable(const std::string& out) {
    std::vector<TableRow> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> w = Words(line);
        // Seven is the smallest row: three leading columns, one port level and three trailing
        // columns.
        if (w.size() < 7 || !std::regex_match(w[0], std::regex("[0-9]+"))) continue;
        TableRow r;
        r.entry = std::stoi(w[0]);
        r.step = std::stoi(w[1]);
        r.target = std::stod(w[2]);
        // The number of ports follows from the row's length: with ten words, indices 3 to 6 are
        // port levels and 7 to 9 the counts and the PER.
        for (size_t i = 3; i + 3 < w.size(); ++i)
            r.portLevel.push_back(w[i] == "-" ? NAN : std::stod(w[i]));
        r.sent = std::stol(w[w.size() - 3]);
        r.received = std::stol(w[w.size() - 2]);
        r.per = std::stod(w[w.size() - 1]);
        rows.push_back(r);
    }
    return rows;
}

Summary ParseSummary(const std::string& out) {
    Summary s;
    const std::regex line(
        "port ([0-9]), segment ([0-9]+) \\([0-9.]+ Mb/s\\)(?:, repeat [0-9]+)?: sensitivity "
        "(-?[0-9.]+ dBm|not reached|below range)[^\n]*: (pass|fail)(?: \\([^\n]*\\))?\n");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
        const int port = std::stoi((*it)[1]), segment = std::stoi((*it)[2]);
        const std::string value = (*it)[3];
        // The key has no repeat number, so with several repeats the last line of a port and
        // segment wins.
        s.outcomes[{port, segment}] = (*it)[4];
        if (value.find("dBm") != std::string::npos) {
            s.levelDbm[port] = s.bySegment[{port, segment}] = std::stod(value);
        } else {
            s.words[port] = value;
        }
    }
    std::smatch outcome;
    // The newline ties the match to the start of a line; without such a line the outcome stays
    // empty.
    if (std::regex_search(out, outcome, std::regex("\noutcome: ([a-z]+)"))) s.outcome = outcome[1];
    return s;
}

}  // namespace cli_e2e
