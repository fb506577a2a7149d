#include "adaptive/round_cost.h"

namespace bench_tool {

namespace {

// Exchanges of one sweep with the instrument, fixed and per step, and the
// interval its end is polled at (half of it is lost on average).
struct SweepExchanges {
    double fixed, perStep, pollMs;
};

SweepExchanges ExchangesOf(SweepKind kind) {
    switch (kind) {
        case SweepKind::PB:
            return {82.0, 2.1, 10.0};
        case SweepKind::ET:
            return {64.0, 1.0, 50.0};
        case SweepKind::Generic:
            break;
    }
    return {61.0, 1.0, 50.0};
}

}  // namespace

RoundCostModel PlannedCost(SweepKind kind, double latencyMs, double packetMs) {
    const SweepExchanges e = ExchangesOf(kind);
    RoundCostModel m;
    m.sweepMs = e.fixed * latencyMs + 0.5 * e.pollMs;
    m.stepMs = e.perStep * latencyMs;
    m.packetMs = packetMs;
    return m;
}

}  // namespace bench_tool
