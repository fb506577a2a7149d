// Runs the dizevizi tool as a process in a scratch directory of its own and
// hands back its exit status, standard output and standard error, and the
// table and sensitivity lines it printed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cli_e2e {

struct ToolRun {
    int status = -1;
    std::string out, err;
};

class ToolDir {
public:
    ToolDir();
    ~ToolDir();
    const std::filesystem::path& path() const { return dir_; }
    std::string Read(const std::string& name) const;
    void Write(const std::string& name, const std::string& text) const;
    // Runs the tool with `args` (words without spaces or quotes); its
    // standard output goes to `stdoutPath` instead of ToolRun::out if given.
    ToolRun Run(const std::string& args, const std::string& stdoutPath = "") const;

private:
    std::filesystem::path dir_;
};

// The whitespace-separated words of a line.
std::vector<std::string> Words(const std::string& line);

// One row of the sweep table.
struct TableRow {
    int entry = 0, step = 0;
    double target = 0.0;
    std::vector<double> portLevel;  // NaN where the table shows "-"
    long sent = 0, received = 0;
    double per = 0.0;
};

std::vector<TableRow> ParseTable(const std::string& out);
// "port N, segment S (R Mb/s): sensitivity X dBm ...: pass" -> X per port
// (the last line of the port) and per (port, segment); "not reached" and
// "below range" are kept as text in `words`; the outcome of each line in
// `outcomes` and the run's ("outcome: ...") in `outcome`.
struct Summary {
    std::map<int, double> levelDbm;
    std::map<std::pair<int, int>, double> bySegment;
    std::map<int, std::string> words;
    std::map<std::pair<int, int>, std::string> outcomes;
    std::string outcome;
};
Summary ParseSummary(const std::string& out);

}  // namespace cli_e2e
