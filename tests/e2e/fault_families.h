// The procedure families the fault matrix runs: each one runs a small,
// known-good plan through the exported functions on a station and judges what
// it left behind.
#pragma once

#include <string>
#include <vector>

#include "station.h"

namespace e2e {

// What one run of a family gave.
struct Outcome {
    int rc = -1;            // the first non-zero code of the run (0: every call succeeded)
    bool measured = false;  // the results are what the simulated instrument really measured
    bool marked = false;    // the results cannot be read as a measurement
    std::string detail;     // why `measured` or `marked` is false, for the failure message
};

struct Family {
    const char* name;
    sim::Bench (*bench)();
    // The command family the run depends on most (refused, or answered with
    // an error text, by the matrix), and the replies it reads.
    const char* keyCommand;
    const char* readCommand;
    Outcome (*run)(Station& station);
};

// PB, ET and generic sweeps, the free-running PB and ET sweeps; TX capture
// sequences on the ET and MIMO; single capture; CW; the ET
// and Zelb attenuation setters; Zelb switch capture; segment playback.
const std::vector<Family>& FaultFamilies();

}  // namespace e2e
