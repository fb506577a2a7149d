// The per-step loop a test engineer writes without the sweep procedures:
// per step set the level, play the packets, sleep their known airtime, poll
// every millisecond until the generator is done, stop, and read the DUT's
// counters (one exchange with the DUT, as long as one with the instrument).
// Shared by the sweep-cost and goals tables as their fair baseline.
#pragma once

#include "station/station.h"

namespace bench_probe {

// The poll interval of the loop after the airtime, ms.
constexpr unsigned kLoopPollMs = 1;

// Sets the level the DUT port receives without a sequence, as the model
// allows: the generator level on the PB, port 1's gain on the ET (the
// generator held at `generatorDbm`), the CW level of all ports on the MIMO
// hardware. false when a call failed.
bool SetProbeLevel(bench_tool::Station& station, double levelDbm, double generatorDbm,
                   double freqMHz);

// Puts the generator on its port at `generatorDbm`; false when refused.
bool StartProbes(bench_tool::Station& station, double generatorDbm);

// One probe of `packets` of `segment` at `levelDbm`; the station time it
// took goes to `stationMs`. false when a call failed.
bool Probe(bench_tool::Station& station, int segment, int packets, double levelDbm,
           double generatorDbm, double freqMHz, double& stationMs);

}  // namespace bench_probe
