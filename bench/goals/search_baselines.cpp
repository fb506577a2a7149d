/*
 * Two searches estimate the level where the loss rate crosses `limit`: each asks `count` for the
 * packets lost at a level, then moves up after too many losses and down otherwise. Neither stops
 * early, so a run costs `packets` times `probes`, the pairs that the grids enumerate.
 */
#include "search_baselines.h"

#include <algorithm>

namespace goals {

namespace {

// Strict, so a loss exactly at the limit passes: at 0.1 and 40 packets, 4 lost pass and 5 do not.
bool Above(int64_t lost, int packets, double limit) {
    return static_cast<double>(lost) > limit * static_cast<double>(packets);
}

std::vector<BaselineConfig> Grid(std::initializer_list<int> packets,
                                 std::initializer_list<int> probes) {
    std::vector<BaselineConfig> grid;
    for (int n : packets)
        for (int k : probes) grid.push_back({n, k});
    return grid;
}

}  // namespace

// The ends are never probed, so the crossing must lie between them; five probes cut a 16 dB window
// to 0.5 dB.
double Bisection(const BaselineConfig& c, double highDbm, double lowDbm, double limit,
                 const CountLost& count) {
    for (int i = 0; i < c.probes; ++i) {
        const double mid = 0.5 * (highDbm + lowDbm);
        // Too many lost: the sensitivity lies above the probe.
        (Above(count(mid, c.packets), c.packets, limit) ? lowDbm : highDbm) = mid;
    }
    return 0.5 * (highDbm + lowDbm);
}

double Staircase(const BaselineConfig& c, double startDbm, double stepDb, double limit,
                 const CountLost& count) {
    double level = startDbm, step = stepDb;
    int reversals = 0;
    bool lastUp = false;
    std::vector<double> all, settled;
    for (int i = 0; i < c.probes; ++i) {
        const bool up = Above(count(level, c.packets), c.packets, limit);
        if (i > 0 && up != lastUp) {
            ++reversals;
            // A 2 dB step shrinks to 1, 0.5, 0.25, 0.125, then stays at 0.1.
            step = std::max(0.5 * step, stepDb / 20.0);
        }
        all.push_back(level);
        if (reversals >= 2) settled.push_back(level);
        lastUp = up;
        level += up ? step : -step;
    }
    // Levels before the second reversal still carry the approach from the start, so they count
    // only when nothing settled.
    const std::vector<double>& used = settled.empty() ? all : settled;
    double sum = 0.0;
    for (double l : used) sum += l;
    return sum / static_cast<double>(used.size());
}

std::vector<BaselineConfig> BisectionConfigs() {
    return Grid({15, 25, 40, 60, 90, 130, 200, 300, 450, 700}, {5, 6, 7, 8, 9});
}

std::vector<BaselineConfig> StaircaseConfigs() {
    return Grid({10, 15, 25, 40, 60, 90, 130, 200}, {8, 12, 16, 24, 32, 48});
}

}  // namespace goals
