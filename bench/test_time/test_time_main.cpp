// Test time per DUT: the default fixed sweep (0.5 dB steps, 200 packets),
// the adaptive `sensitivity` search and the sequential `verify` test side by
// side on the simulated ET station, over many seeds and DUT sensitivities
// drawn across the plan's range. Prints one table; not a timed test (the
// station time is the simulator's virtual clock with its command latency).
//
//   bench_test_time [--seeds N] [--bound-seeds N] [--latency-ms MS] [--model et|pb|mimo]
//                   [--precision DB] [--search-step DB] [--search-packets N]
#include <cstdlib>
#include <iostream>
#include <string>

#include "test_time_runs.h"

int main(int argc, char** argv) {
    test_time::Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--seeds")
            settings.seeds = std::atoi(value);
        else if (key == "--latency-ms")
            settings.latencyMs = static_cast<unsigned>(std::atoi(value));
        else if (key == "--model")
            settings.model = value;
        else if (key == "--bound-seeds")
            settings.boundSeeds = std::atoi(value);
        else if (key == "--precision")
            settings.precisionDb = std::atof(value);
        else if (key == "--search-step")
            settings.searchStepDb = std::atof(value);
        else if (key == "--search-packets")
            settings.searchPackets = std::atoi(value);
        else {
            std::cerr << "usage: bench_test_time [--seeds N] [--bound-seeds N] [--latency-ms MS] "
                         "[--model M] [--precision DB] [--search-step DB] [--search-packets N]\n";
            return 2;
        }
    }
    if (settings.seeds < 1) settings.seeds = 1;
    return test_time::RunAll(settings, std::cout);
}
