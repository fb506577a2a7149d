// Runs the sweeps of a split plan with the receiver procedure of the
// detected model and reads every step back with the matching reader.
#pragma once

#include <ostream>
#include <vector>

#include "plan/sweep_split.h"
#include "station/station.h"
#include "sweep/step_result.h"

namespace bench_tool {

struct SweepRun {
    double triggerDbm = -25.0;  // trigger level of the PB and ET sweeps
    bool progress = false;      // one line per sweep on the progress stream
    // Where the model allows it, the switch stays in sequence mode from one
    // sweep of the plan to the next; the last sweep leaves it as a single
    // sweep would.
    bool keepSequenceMode = true;
};

// What RunSweeps returns when a stop was asked for (cli/stop_signals.h).
constexpr int kSweepsStopped = -9200;

// Runs every part in order and appends the results in plan order. Returns 0,
// or the first failing code (reported on err); an ET plan above the model's
// maximum level still measures and returns 19 at the end. A stop asked for
// ends the plan before its next sweep (and after its last): kSweepsStopped,
// the results read so far kept.
int RunSweeps(Station& station, const std::vector<SweepPart>& parts, const SweepRun& run,
              std::vector<StepResult>& results, std::ostream& progress, std::ostream& err);

}  // namespace bench_tool
