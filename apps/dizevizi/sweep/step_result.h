// What the tool keeps of one measured step of a receiver PER sweep, and the
// per-port curves made from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "plan/sensitivity.h"

namespace bench_tool {

// The readers' level of a port that took no part in a step.
constexpr double kPortOffDbm = -999.0;

struct StepResult {
    int repeat = 1;    // which run of a repeated plan, from 1
    size_t entry = 0;  // plan entry
    size_t step = 0;   // step within the entry
    int port = 1;      // DUT port 1..4 the entry addresses
    int segment = 0;
    double targetDbm = 0.0;
    // Level at each DUT port as the reader reports it (-999.0: no part).
    std::array<double, 4> portLevelDbm{{kPortOffDbm, kPortOffDbm, kPortOffDbm, kPortOffDbm}};
    int64_t sent = 0;
    int64_t received = 0;
    double perPercent = 100.0;
    // The level the entry's port received.
    double LevelDbm() const { return portLevelDbm[static_cast<size_t>(port - 1) & 3]; }
};

// One curve per port and segment that took part (one rate each), in port
// and then segment order, with its sensitivity at the PER limit; the rate
// of segment s is rateMbps[s] where known. Steps of one repeat only.
std::vector<PortCurve> PortCurves(const std::vector<StepResult>& results, double limitPercent,
                                  const std::vector<double>& rateMbps = {});

}  // namespace bench_tool
