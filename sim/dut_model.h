// The devices under test: a receiver per port with a PER waterfall around its
// sensitivity, and a transmitter with a set power.
#pragma once

#include <cstddef>

#include "bench.h"

namespace sim {

class DutModel {
public:
    explicit DutModel(const Bench& bench) : bench_(bench) {}

    // Packet error rate (0..1) of DUT port `port` (0..3) receiving wave
    // segment `segment` at `levelDbm`: 10 % at the sensitivity, falling from
    // 90 % to 1 % over the port's waterfall width.
    double PacketErrorRate(int port, unsigned segment, double levelDbm) const;
    // Output power of the port's transmitter, dBm: outside a sequence, and
    // at step `step` (from 0) of a TX sequence.
    double TransmitPowerDbm(int port) const;
    double TransmitPowerDbm(int port, size_t step) const;

private:
    const Bench& bench_;
};

}  // namespace sim
