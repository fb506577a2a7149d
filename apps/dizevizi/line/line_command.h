// "dizevizi line COMMAND": the line's results store. simulate (a line of
// simulated stations writing real records), import (record files), drift
// (change detection per station port), correlate (golden-unit offsets),
// report (the HTML page) and upload (records kept while the store was out
// of reach).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bench_tool {

// A drift injected into the simulated line: from the station port's DUT
// `after` + 1 on, the port reads `db` worse.
struct InjectedDrift {
    int station = 1, port = 1, after = 0;
    double db = 0.0;
};

struct SimulateOptions {
    std::string db;
    int stations = 4, duts = 100;
    uint64_t seed = 1;         // the runs' draws (DUTs, simulators)
    uint64_t lineSeed = 0;     // the stations' path errors; 0: seed
    double spreadDb = 0.5;     // DUT-to-DUT spread of the product's sensitivity
    double pathErrorDb = 0.3;  // spread of the stations' port path errors
    double nominalDbm = -90.0;
    double limitDbm = -88.0;  // highest sensitivity that passes
    std::vector<int> ports{1};
    std::string model = "et";
    std::string product = "product-A";
    std::vector<InjectedDrift> drifts;
    int goldenRuns = 0;  // runs of the golden unit on each station first
    std::string golden = "GOLDEN-1";
    std::string offsetsFile;  // the stations' port offsets, applied to every run
    bool goldenOnly = false;  // the golden unit's runs only
};

// Parses "STATION:PORT:AFTER:DB"; false when it is not that.
bool ParseDrift(const std::string& text, InjectedDrift& drift);

int RunLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Runs the simulated line: every station tests its DUTs in turn through
// the tool's sensitivity command, and the records are written to the store.
int SimulateLine(const SimulateOptions& options, std::ostream& out, std::ostream& err);

}  // namespace bench_tool
