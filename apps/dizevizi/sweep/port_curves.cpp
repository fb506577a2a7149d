#include <algorithm>

#include "sweep/step_result.h"

namespace bench_tool {

std::vector<PortCurve> PortCurves(const std::vector<StepResult>& results, double limitPercent) {
    std::vector<PortCurve> curves;
    for (int port = 1; port <= 4; ++port) {
        PortCurve curve;
        curve.port = port;
        for (const StepResult& r : results)
            if (r.port == port) curve.points.push_back({r.LevelDbm(), r.perPercent});
        if (curve.points.empty()) continue;
        curve.sensitivity = FindSensitivity(curve.points, limitPercent);
        curves.push_back(curve);
    }
    return curves;
}

}  // namespace bench_tool
