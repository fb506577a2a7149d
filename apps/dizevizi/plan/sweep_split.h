// Splitting a long plan into sweeps that each finish within the wait of the
// procedure that runs them. The playback time of a sweep is the sum over its
// steps of packets times the airtime (plus gap) of one packet of the step's
// waveform segment.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "plan/sweep_entry.h"

namespace bench_tool {

// Which receiver procedure runs the sweeps; each has its own wait.
enum class SweepKind {
    Generic,  // MIMO and Zelb hardware: 600 polls of 50 ms
    PB,       // 30 ms per packet of each entry, counted 50 ms per poll of 10 ms
    ET,       // as the generic sweep
};
// The PB and ET sweeps add a one-packet lead step before each entry, and
// route the whole sweep to the first entry's port (the ET also sets the
// trigger level of the last entry's port only): one sweep serves one port.

struct SweepTiming {
    SweepKind kind = SweepKind::ET;
    // Airtime plus gap of one packet, us, per waveform segment.
    std::vector<double> packetUs;
    // Duration of one exchange with the instrument, ms (counts in the PB wait).
    unsigned latencyMs = 1;
    // Share of each wait a sweep may fill: the rest is a reserve for what
    // the estimate does not see.
    double fill = 0.9;
};

// A run of consecutive levels of one plan entry, played as one entry of a sweep.
struct PlanChunk {
    size_t entry = 0;      // index of the plan entry
    size_t firstStep = 0;  // index of the first level within that entry
    SweepEntry sub;        // what the procedure is given for this chunk
    std::vector<double> levels;
};

struct SweepPart {
    std::vector<PlanChunk> chunks;
    size_t steps = 0;         // sequence steps, lead steps included
    double playbackMs = 0.0;  // time the instrument plays the sweep
    double waitMs = 0.0;      // time the procedure waits for it
};

// Whether the procedure adds a one-packet lead step before each entry.
bool HasLeadStep(SweepKind kind);

double PlaybackMs(const std::vector<PlanChunk>& chunks, const SweepTiming& timing);
double WaitMs(const std::vector<PlanChunk>& chunks, const SweepTiming& timing);

// Whether all entries of one sweep must address the same DUT port.
bool OnePortPerSweep(SweepKind kind);

// Whether the procedure can leave the switch in sequence mode for the next
// sweep (the PB sweep's keep switch), sparing the next one the set-up.
bool KeepsSequenceMode(SweepKind kind);

// Splits the entries into sweeps in plan order: each sweep has at most 30
// entries and 256 steps (128 with the lead steps on the PB, whose sequencer
// holds no more), no entry more than 200 steps, its playback fits in
// its wait, and on the ET all its entries address one port. Entries are cut into chunks of
// consecutive levels where needed. Returns an empty text, or why the plan cannot be run (a segment
// without airtime, a single step longer than the wait).
std::string SplitPlan(const std::vector<SweepEntry>& entries, const SweepTiming& timing,
                      std::vector<SweepPart>& parts);

}  // namespace bench_tool
