// Receiver sweeps as the end-to-end tests run them: one range, one packet
// count and one segment per entry.
#pragma once

#include "station.h"

namespace e2e {

constexpr int kSegment6Mbps = 0;
constexpr int kSegment54Mbps = 7;

struct Sweep {
    int segment;
    double start, stop, step;
    int packets;
};

// Ranges around the DUTs' sensitivity at 6 Mb/s and 54 Mb/s, in 1 dB steps.
inline const Sweep kAround6Mbps{kSegment6Mbps, -95.0, -86.0, 1.0, 300};
inline const Sweep kAround54Mbps{kSegment54Mbps, -77.0, -68.0, 1.0, 300};

// A generic sweep with one entry per DUT port in `ports` (bits).
int GenericSweep(const Sweep& s, unsigned ports);
// An ET sweep of one entry on `dutPort`.
int EtSweep(const Sweep& s, int dutPort, double* triggerMin = nullptr);
// A PB sweep of one entry on `dutPort`.
int PbSweep(const Sweep& s, int dutPort);

}  // namespace e2e
