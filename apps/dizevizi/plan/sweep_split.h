// Splitting a long plan into sweeps that each finish within the wait of the
// procedure that runs them. The playback time of a sweep is the sum over its
// steps of packets times the airtime (plus gap) of one packet of the step's
// waveform segment. The limits, lead steps and waits of each procedure are
// the library's published sweep facts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "DIzevIzi.h"
#include "plan/sweep_entry.h"

namespace bench_tool {

// Which receiver procedure runs the sweeps (the library's HXEXT_RX_SWEEP_*);
// each has its own limits and wait.
enum class SweepKind {
    Generic = HXEXT_RX_SWEEP_GENERIC,
    PB = HXEXT_RX_SWEEP_PB,
    ET = HXEXT_RX_SWEEP_ET,
};

// The kind of a sweep the library names (HXEXT_ModelRxSweep).
SweepKind SweepKindOf(int rxSweep);

// A fact (HXEXT_RX_FACT_*) the library publishes for the kind's sweep.
int SweepFact(SweepKind kind, int fact);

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

// Whether the procedure adds a lead step before each entry.
bool HasLeadStep(SweepKind kind);

double PlaybackMs(const std::vector<PlanChunk>& chunks, const SweepTiming& timing);
double WaitMs(const std::vector<PlanChunk>& chunks, const SweepTiming& timing);

// Whether all entries of one sweep must address the same DUT port (the
// procedure routes the whole sweep to the first entry's port).
bool OnePortPerSweep(SweepKind kind);

// Whether the procedure can leave the switch in sequence mode for the next
// sweep (the PB sweep's keep switch), sparing the next one the set-up.
bool KeepsSequenceMode(SweepKind kind);

// Splits the entries into sweeps in plan order: each sweep keeps the
// procedure's limits of entries, steps per entry and steps in all, its
// sequence steps with the lead steps fit the switch's sequencer, its
// playback fits in its wait, and where the procedure routes a sweep to one
// port all its entries address that port. Entries are cut into chunks of
// consecutive levels where needed. Returns an empty text, or why the plan cannot be run (a segment
// without airtime, a single step longer than the wait).
std::string SplitPlan(const std::vector<SweepEntry>& entries, const SweepTiming& timing,
                      std::vector<SweepPart>& parts);

}  // namespace bench_tool
