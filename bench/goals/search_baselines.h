// What a test engineer writes on the per-step loop to find the level of the
// PER limit: a bisection with a fixed count per probe, and an up-down
// staircase whose step halves at every reversal. Each probe asks `count`
// for the packets lost at a level; the station time of a probe of n packets
// comes from `probeMs`, measured once per n on the station.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace goals {

// Lost packets of `packets` played at `levelDbm`.
using CountLost = std::function<int64_t(double levelDbm, int packets)>;

struct BaselineConfig {
    int packets = 60;  // per probe
    int probes = 8;
};

// Bisection between `highDbm` and `lowDbm`: a PER above the limit moves the
// low end up. The estimate is the middle of the last interval.
double Bisection(const BaselineConfig& c, double highDbm, double lowDbm, double limit,
                 const CountLost& count);

// Staircase from `startDbm` with a first step of `stepDb`, halved at each
// reversal down to a twentieth of it. The estimate is the mean of the
// levels after the second reversal (of all levels when there was none).
double Staircase(const BaselineConfig& c, double startDbm, double stepDb, double limit,
                 const CountLost& count);

// The configurations the tuning tries: packets per probe by probes.
std::vector<BaselineConfig> BisectionConfigs();
std::vector<BaselineConfig> StaircaseConfigs();

}  // namespace goals
