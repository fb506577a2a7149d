/*
 * Reduces a PER curve to one sensitivity level, or to the reason why there is none, and gives each
 * kind its word for the reports.
 */
#include "plan/sensitivity.h"

#include <algorithm>

namespace bench_tool {

Sensitivity FindSensitivity(std::vector<CurvePoint> points, double limitPercent) {
    Sensitivity result;
    if (points.empty()) return result;
    std::stable_sort(points.begin(), points.end(), [](const CurvePoint& a, const CurvePoint& b) {
        return a.levelDbm > b.levelDbm;
    });
    for (size_t i = 0; i < points.size(); ++i) {
        const CurvePoint& p = points[i];
        if (p.perPercent <= limitPercent) continue;
        if (i == 0) {
            // Even the highest level is above the limit, so there is no step above to interpolate
            // from.
            result.kind = Sensitivity::Kind::NotReached;
            return result;
        }
        // The step above is within the limit, this one is not: the PER rises
        // by a positive amount between them.
        const CurvePoint& above = points[i - 1];
        // With a limit of 10 %, 2 % at -90 dBm and 18 % at -90.5 dBm give a fraction of 0.5 and a
        // level of -90.25 dBm.
        double fraction = (limitPercent - above.perPercent) / (p.perPercent - above.perPercent);
        result.kind = Sensitivity::Kind::Found;
        result.levelDbm = above.levelDbm + fraction * (p.levelDbm - above.levelDbm);
        return result;
    }
    const CurvePoint& lowest = points.back();
    // Every step is within the limit here. Only the lowest needs this test: a higher step exactly
    // at the limit, followed by one above it, already gives a fraction of 0 and its own level.
    if (lowest.perPercent == limitPercent) {
        result.kind = Sensitivity::Kind::Found;
        result.levelDbm = lowest.levelDbm;
    } else {
        result.kind = Sensitivity::Kind::BelowRange;
    }
    return result;
}

const char* SensitivityKindText(Sensitivity::Kind kind) {
    switch (kind) {
        case Sensitivity::Kind::Found:
            return "found";
        case Sensitivity::Kind::NotReached:
            return "not reached";
        case Sensitivity::Kind::BelowRange:
            return "below range";
        case Sensitivity::Kind::NoData:
            return "no data";
    }
    return "no data";
}

}  // namespace bench_tool
