// What a round of the adaptive commands costs on the station: every round
// pays a few instrument exchanges of its own (its steps' table, the start,
// the read-back), each step a few more (the PB's middleware commands), and
// each packet its airtime. The searches size their rounds by it: a round
// more is worth playing only when the packets it saves outweigh its cost.
//
// The rounds of a command are one run of receiver rounds in the library:
// the first pays the sweep's set-up, the others keep it. The library counts
// packets received only in the sequencer's step records (a segment played
// alone counts nothing it can read), so a probe of one level is a round of
// one step, at the same fixed cost as any later round.
#pragma once

#include "plan/sweep_split.h"

namespace bench_tool {

struct RoundCostModel {
    double sweepMs = 0.0;   // fixed cost of a round after the first
    double stepMs = 0.0;    // each step of it
    double packetMs = 1.0;  // airtime and gap of one packet

    // A round after the first: the first one's own set-up is paid whatever
    // it plays, so choices among rounds need not count it.
    double RoundMs(double steps, double packets) const {
        return sweepMs + stepMs * steps + packetMs * packets;
    }
};

// The poll period a run of rounds asks the library for: as short as it
// allows, since a round's packets are few and a 50 ms poll would be half a
// round's airtime.
int RoundPollMs(SweepKind kind);

// The model of a station: the exchanges of a later round of the kind (as
// counted on the simulator) times the station's command latency, and half
// the interval its end is polled at.
RoundCostModel PlannedCost(SweepKind kind, double latencyMs, double packetMs);

}  // namespace bench_tool
