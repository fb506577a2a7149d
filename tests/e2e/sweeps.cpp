/*
 * Lays a Sweep out as the parallel arrays the exported receiver sweeps take, and hands their
 * return code back unchanged.
 */
#include "sweeps.h"

#include <vector>

namespace e2e {

int GenericSweep(const Sweep& s, unsigned ports) {
    std::vector<int> segment, packets, mask;
    std::vector<double> start, stop, step;
    for (int p = 0; p < 4; ++p) {
        if ((ports & (1u << p)) == 0) continue;
        segment.push_back(s.segment);
        start.push_back(s.start);
        stop.push_back(s.stop);
        step.push_back(s.step);
        packets.push_back(s.packets);
        // Entries are packed in ascending port order: ports 0xA gives entry 0 mask 2 and entry 1
        // mask 8.
        mask.push_back(1 << p);
    }
    return HXEXT_MpsRxPer(segment.data(), start.data(), stop.data(), step.data(), packets.data(),
                          mask.data(), static_cast<int>(mask.size()));
}

int EtSweep(const Sweep& s, int dutPort, double* triggerMin) {
    // The call gets the address of a copy, so it cannot alter the step of a shared plan.
    double step = s.step;
    return HXEXT_MpsRxPer_ET(&s.segment, &s.start, &s.stop, &step, &s.packets, &dutPort, 1, -25.0,
                             triggerMin, false);
}

int PbSweep(const Sweep& s, int dutPort) {
    double step = s.step;
    return HXEXT_MpsRxPer_PB(&s.segment, &s.start, &s.stop, &step, &s.packets, &dutPort, 1, -40.0,
                             false);
}

}  // namespace e2e
