// The runs of the test-time benchmark: each method on a fresh simulated
// station per seed, and the table of what they cost and how well they did.
#pragma once

#include <ostream>
#include <string>

namespace test_time {

struct Settings {
    int seeds = 200;           // DUTs per method and case
    int boundSeeds = 1000;     // DUTs for each verify case at a limit bound
    unsigned latencyMs = 5;    // of every instrument command
    std::string model = "et";  // the station's switch hardware
    double lowDbm = -94.0;     // the DUT sensitivities are drawn from this range
    double highDbm = -86.0;
    double limitDbm = -90.0;  // the level verify tests at
    // The sensitivity search's settings; below 0: the command's defaults.
    double precisionDb = -1.0;
    double searchStepDb = -1.0;
    int searchPackets = -1;
};

// Runs everything and prints the tables; 0, or 1 when a run failed.
int RunAll(const Settings& settings, std::ostream& out);

}  // namespace test_time
