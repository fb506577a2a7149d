// Turns a sweep request into a plan of power steps in the results store and
// checks it against the limits of the attached hardware model. Shared by the
// generic, PB and ET receiver sweeps.
#pragma once

#include "procedures/rx/per_results_store.h"

namespace dizevizi {

// The caller's description of a sweep: parallel arrays of testCount entries.
struct SweepRequest {
    const int* segmentNumber;
    const double* startPowerLevel;
    const double* stopPowerLevel;
    double* powerLevelStep;  // [0] is cleared for continuous output
    const int* packetCount;  // packetCount[0] == 0 selects continuous output
    const int* dutPorts;     // a port mask (generic) or a port identifier (PB, ET) per entry
    int testCount;
};

struct SweepPlan {
    int testCount = 0;  // entries planned: 1 for continuous output
    bool continuous = false;
    double minLevel = 0.0;
    double maxLevel = 0.0;
    double lowestOffset = 0.0;
    double highestOffset = 0.0;
    // The highest level is above the model's maximum (warning policy only).
    bool aboveModelMax = false;
};

// How a plan above the model's maximum level is treated.
enum class AboveMaxPolicy {
    kRefuse,  // code 19
    kWarn,    // printed warning, SweepPlan::aboveModelMax, the sweep goes on
};

// What the entries of a sweep must hold beyond a plan of levels.
struct EntryRules {
    bool portMasks = false;     // dutPorts are masks: at least one of bits 0..3, no other bit
    double triggerLevel = 0.0;  // the sweep's trigger level: a finite number
};

// 0, or 25 when an entry the sweep would play cannot be played: a negative
// packet count, a segment outside 0..31 (sequence entries only), a port mask
// that `rules` refuses, or a trigger level that is not a finite number.
int CheckPlayable(const SweepRequest& request, int entries, const EntryRules& rules);

// Writes the plan of `count` entries into the store (step counts and levels,
// each level computed from its step index) and its lowest and highest level.
// Returns 0, 17 (an entry needs more than 200 steps, or has a level or step
// that is not a finite number) or 18 (more than 256 steps in all).
int BuildPlan(const double* start, const double* stop, const double* step, int count,
              PerResultsStore& store, double* minLevel, double* maxLevel);

// Entry checks, plan and limit checks, in this order: 0, or 16 (testCount
// out of 1..30), 1 (a null array), 25 (CheckPlayable; nothing changes), 17,
// 18, 19 (refuse policy), 20 (level plus offset spread too wide for the
// model). Sets perTestCount before planning.
int PlanSweep(SweepRequest& request, AboveMaxPolicy policy, SweepPlan* plan,
              const EntryRules& rules = EntryRules{});

}  // namespace dizevizi
