// Finding the level of the PER limit with few packets. The first round
// locates the waterfall: where the station's recent DUTs of the product lie
// (a prior), else coarsely over the whole range. Every later round places
// its levels where the packets tell most about the crossing the fit of all
// packets so far shows, with as many packets as bring the predicted
// interval within the precision. Each round is handed to a runner that
// plays it as one library sweep (or the fewest the model allows) and counts
// the packets; what a round costs decides how many rounds there are and how
// large each is: a dear round is sized so that another is rarely needed, a
// cheap one just reaches the precision and leaves the rest to a short round
// more.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "adaptive/population.h"
#include "adaptive/round_cost.h"
#include "adaptive/waterfall_fit.h"
#include "plan/sensitivity.h"

namespace bench_tool {

struct SearchSettings {
    double fromDbm = -84.0;  // the range the sensitivity is looked for in
    double toDbm = -96.0;
    WaterfallModel model;
    double precisionDb = 0.17;  // half-width of the interval to reach
    int64_t maxPackets = 5000;  // per target, all rounds together
    int maxRounds = 8;
    double searchStepDb = 1.0;  // the first round
    int searchPackets = 10;
    int minStepPackets = 16;  // at each level of a later round
    // What rounds cost on the station; a sweep of no cost plans as before
    // costs were known.
    RoundCostModel cost;
    // The fewest packets one step of a sweep plays on the station (rounds
    // placed from a prior and later rounds take no fewer).
    int leastStepPackets = 1;
    // Per target: where the product's DUTs lie; none: the coarse round.
    std::vector<std::optional<Prior>> priors;
};

// What one round plays for one target: `packets` at each of `levels`,
// evenly spaced and falling.
struct TargetRound {
    size_t target = 0;
    std::vector<double> levels;
    int packets = 0;
};

// Plays the rounds (all targets together) and appends the counted levels of
// each target to counted[target]. 0, or the failing code.
using RoundRunner =
    std::function<int(const std::vector<TargetRound>&, std::vector<std::vector<CountedLevel>>&)>;

struct TargetOutcome {
    Sensitivity::Kind kind = Sensitivity::Kind::NoData;
    WaterfallFit fit;
    bool precise = false;  // the interval is as narrow as asked
    int64_t packets = 0;
    int rounds = 0;
    bool finished = false;  // the search ended for this target (not cut short by a failure)
};

// The coarse round's levels: from `fromDbm` towards `toDbm` in search steps,
// the last one at `toDbm`.
std::vector<double> SearchLevels(const SearchSettings& settings);

// The first round of a target with a prior: levels a waterfall scale or
// more apart over where the product's DUTs lie (within the range), from a
// round that only locates the waterfall for a focused one to one that ends
// the search for nearly every DUT: the size and coverage whose expected
// station time is least, over where the DUT may lie, counting a round more
// where the interval would end too wide and the coarse round where the DUT
// lies outside the levels.
TargetRound PriorRound(size_t target, const Prior& prior, const SearchSettings& settings);

// The next round of one target from the fit of what it has counted: one to
// seven levels about the crossing (at it, where the slope is uncertain;
// nearer PER 50 % where the slope is known well; spread wider when the fit
// places the crossing loosely), within the range, with the packets (from
// minStepPackets up to what maxPackets leaves) whose expected station time,
// a round more included when the interval may end too wide, is least. The
// prediction takes the scale as no steeper than a quarter search step, and
// a fit steeper than that (a jump between two levels) gets three levels
// that span its interval instead.
TargetRound NextRound(size_t target, const std::vector<CountedLevel>& counted,
                      const WaterfallFit& fit, const SearchSettings& settings, int64_t used);

// Runs the search for `targets` targets. `outcomes` gets one entry per target;
// returns 0 or the runner's failing code (the outcomes then hold what the
// rounds before showed).
int SearchSensitivity(size_t targets, const SearchSettings& settings, const RoundRunner& run,
                      std::vector<TargetOutcome>& outcomes);

}  // namespace bench_tool
