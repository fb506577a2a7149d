/*
 * Collects the distinct port and segment pairs in an ordered set, then rescans the whole result
 * list once per pair, so a curve's points keep the order in which the steps were appended.
 */
#include <algorithm>
#include <set>
#include <utility>

#include "sweep/step_result.h"

namespace bench_tool {

std::vector<PortCurve> PortCurves(const std::vector<StepResult>& results, double limitPercent,
                                  const std::vector<double>& rateMbps) {
    std::set<std::pair<int, int>> keys;  // (port, segment), ordered
    for (const StepResult& r : results) keys.insert({r.port, r.segment});
    std::vector<PortCurve> curves;
    for (const auto& [port, segment] : keys) {
        PortCurve curve;
        curve.port = port;
        curve.segment = segment;
        // A segment without an entry, as with the empty default vector, leaves the curve's rate at
        // its initial value.
        if (segment >= 0 && static_cast<size_t>(segment) < rateMbps.size())
            curve.rateMbps = rateMbps[static_cast<size_t>(segment)];
        for (const StepResult& r : results)
            if (r.port == port && r.segment == segment) {
                curve.points.push_back({r.LevelDbm(), r.perPercent});
                // Overwritten at each match, so the last matching step decides the repeat number.
                curve.repeat = r.repeat;
            }
        curve.sensitivity = FindSensitivity(curve.points, limitPercent);
        curves.push_back(curve);
    }
    return curves;
}

}  // namespace bench_tool
