#include "adaptive/round_cost.h"

#include "DIzevIzi.h"

namespace bench_tool {

namespace {

// Exchanges of a later round with the instrument, fixed (its lead step
// included) and per step, as bench_sweep_cost counts them on the simulator.
struct SweepExchanges {
    double fixed, perStep;
};

SweepExchanges ExchangesOf(SweepKind kind) {
    switch (kind) {
        case SweepKind::PB:
            return {20.0, 2.0};
        case SweepKind::ET:
            return {9.0, 1.0};
        case SweepKind::Generic:
            break;
    }
    return {9.0, 1.0};
}

// The interval the end of a round is polled at: the round's own poll, or
// where the packet budget waits, its sleep.
double PollIntervalMs(SweepKind kind) {
    if (SweepFact(kind, HXEXT_RX_FACT_ROUND_WAIT_MS) > 0) return RoundPollMs(kind);
    return SweepFact(kind, HXEXT_RX_FACT_POLL_SLEEP_MS);
}

}  // namespace

int RoundPollMs(SweepKind kind) {
    return SweepFact(kind, HXEXT_RX_FACT_ROUND_POLL_MS_MIN);
}

RoundCostModel PlannedCost(SweepKind kind, double latencyMs, double packetMs) {
    const SweepExchanges e = ExchangesOf(kind);
    RoundCostModel m;
    // Half the poll interval is lost on average.
    m.sweepMs = e.fixed * latencyMs + 0.5 * PollIntervalMs(kind);
    m.stepMs = e.perStep * latencyMs;
    m.packetMs = packetMs;
    return m;
}

}  // namespace bench_tool
