// Plays the rounds of the adaptive commands on the station: each round's
// levels become plan entries (one per target), split as the model needs
// (one sweep when it can take them all) and run with the model's receiver
// procedure. All rounds of a command are one run of receiver rounds in the
// library, so the switch keeps its sequence mode and set-up from one round
// to the next and a later round pays only its steps, table, start and
// read-back. Keeps every measured step for the records and adds up what the
// rounds cost.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "adaptive/sensitivity_search.h"
#include "plan/sweep_split.h"
#include "station/station.h"
#include "sweep/step_result.h"
#include "sweep/sweep_runner.h"

namespace bench_tool {

// What a target of the rounds is: one DUT port at one waveform segment.
struct RoundTarget {
    int port = 1;
    int segment = 0;
};

struct RoundCost {
    int rounds = 0;
    int sweeps = 0;
    int64_t packets = 0;     // packets counted (lead steps not included)
    double airtimeMs = 0.0;  // their airtime plus gap
    double stationMs = 0.0;  // time on the station's clock the sweeps took
};

// "used: N packets, airtime A s, station time T s (R x airtime), S sweeps in
// K rounds"
std::string CostText(const RoundCost& cost);

// One target per port of the request and segment, port by port; the
// request is checked with CheckRequest at each segment first (the reason
// returned, else empty).
std::string TargetsOf(const SweepRequest& request, const std::vector<int>& segments, int portCount,
                      std::vector<RoundTarget>& targets);

class StationRounds {
public:
    StationRounds(Station& station, const SweepTiming& timing, const SweepRun& run,
                  std::vector<RoundTarget> targets, std::ostream& err);
    StationRounds(const StationRounds&) = delete;
    StationRounds& operator=(const StationRounds&) = delete;
    // Ends the run of rounds if Finish did not.
    ~StationRounds();

    // Ends the run of rounds: the switch leaves its sequence mode as after a
    // single sweep. 0, or the failing code (reported on err); its station
    // time counts in the cost.
    int Finish();

    // A RoundRunner: 0, or the failing code (reported on err); a plan the
    // model cannot split is reported and returns kExitUsage.
    int operator()(const std::vector<TargetRound>& rounds,
                   std::vector<std::vector<CountedLevel>>& counted);

    const std::vector<RoundTarget>& targets() const { return targets_; }
    const std::vector<StepResult>& results() const { return results_; }
    const RoundCost& cost() const { return cost_; }

private:
    Station& station_;
    SweepTiming timing_;
    SweepRun run_;
    std::vector<RoundTarget> targets_;
    std::ostream& err_;
    std::vector<StepResult> results_;
    RoundCost cost_;
    size_t entries_ = 0;  // plan entries of the rounds so far
    bool open_ = false;   // the library's run of rounds is open
};

}  // namespace bench_tool
