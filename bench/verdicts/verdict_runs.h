// The runs of the verdict benchmark: each command that gives a verdict, run
// as the tool runs it on a fresh simulated station per DUT, with the DUT
// placed a known distance from the limit the user gives, and the table of
// how often the verdict is wrong.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace verdicts {

struct Settings {
    int duts = 400;  // DUTs per cell (command, model, distance from the limit)
    std::vector<std::string> commands{"sweep", "sensitivity", "verify", "tx", "cw"};
    std::vector<std::string> models{"pb", "et", "mimo", "zelb"};
};

// Where a DUT lies from its limit, dB: negative inside (it must pass),
// positive outside (it must fail).
const std::vector<double>& Distances();

// Runs every cell and prints the tables; 0, or 1 when a run failed or
// verify went beyond its stated risk outside its indifference zone.
int RunAll(const Settings& settings, std::ostream& out);

}  // namespace verdicts
