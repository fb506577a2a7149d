// One station's work as the recording tests run it: detection, a receiver
// sweep and a transmit capture on whatever tester handle is given, with
// every code and every number the library hands back collected, so two runs
// can be compared bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simulated_tester.h"

namespace recording_test {

struct StationOutcome {
    std::vector<int> codes;
    int modelType = -1;
    std::string serial;
    std::vector<uint64_t> values;  // bit patterns of every number read back
    uint64_t endMs = 0;            // the clock when the work was done
};

// What the sweep of a run plays.
struct SweepPlan {
    double start = -93.0, stop = -89.0, step = 1.0;
    int packets = 100;
};

// Starts the run afresh: library state and virtual clock.
void FreshLibrary();

// Detection, then (when a switch was found) `afterDetection`, a sweep with
// `plan` and a transmit capture the model supports, on `tester`.
StationOutcome RunStation(duvedHndl& tester, sim::Model model, const SweepPlan& plan = {},
                          const std::function<void()>& afterDetection = {});

}  // namespace recording_test
