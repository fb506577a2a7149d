// What a round of the adaptive commands costs on the station: every sweep
// pays a set-up and tear-down of instrument exchanges, each step a few more
// (the PB's middleware commands), and each packet its airtime. The searches
// size their rounds by it: a round more is worth playing only when the
// packets it saves outweigh its set-up.
//
// Per-step probes (a level, a segment played, the DUT's counters read) would
// spare the set-up, but the library reports packets received only from the
// sequencer's step records: a segment played alone counts nothing the
// library can read. Every round is therefore a sweep, of as few steps as
// the round needs.
#pragma once

#include "plan/sweep_split.h"

namespace bench_tool {

struct RoundCostModel {
    double sweepMs = 0.0;   // set-up and tear-down of one sweep
    double stepMs = 0.0;    // each step of it
    double packetMs = 1.0;  // airtime and gap of one packet

    double RoundMs(double steps, double packets) const {
        return sweepMs + stepMs * steps + packetMs * packets;
    }
};

// The model of a station: the exchanges of a sweep of the kind (as
// bench_sweep_cost counts them) times the station's command latency.
RoundCostModel PlannedCost(SweepKind kind, double latencyMs, double packetMs);

}  // namespace bench_tool
