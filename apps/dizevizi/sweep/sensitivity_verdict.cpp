/*
 * Turns a PER curve into a measurement by the kind of sensitivity found on it. Only a found level
 * is stored as the value and passed on to Judged; the other kinds get their note here and leave
 * the value unassigned.
 */
#include "sweep/sensitivity_verdict.h"

#include <algorithm>

#include "report/text_format.h"

namespace bench_tool {

Measurement SensitivityMeasurement(const PortCurve& curve, double perLimitPercent,
                                   std::optional<double> limitDbm) {
    Measurement m;
    m.name = "sensitivity";
    m.port = curve.port;
    m.segment = curve.segment;
    m.repeat = curve.repeat;
    m.unit = "dBm";
    m.limits.high = limitDbm;
    double lowest = 0.0, highest = 0.0;
    // On an empty range minmax_element returns the end iterator, which must not be dereferenced.
    if (!curve.points.empty()) {
        const auto [low, high] = std::minmax_element(
            curve.points.begin(), curve.points.end(),
            [](const CurvePoint& a, const CurvePoint& b) { return a.levelDbm < b.levelDbm; });
        lowest = low->levelDbm;
        highest = high->levelDbm;
    }
    m.extra = {{"status", SensitivityKindText(curve.sensitivity.kind)},
               {"rateMbps", curve.rateMbps},
               {"perLimitPercent", perLimitPercent}};
    // Left out for an empty curve, so that the 0.0 placeholders are not reported as swept levels.
    if (!curve.points.empty()) {
        m.extra["lowestLevelDbm"] = lowest;
        m.extra["highestLevelDbm"] = highest;
    }
    switch (curve.sensitivity.kind) {
        case Sensitivity::Kind::Found:
            m.value = curve.sensitivity.levelDbm;
            return Judged(m, "");
        case Sensitivity::Kind::NotReached:
            m.outcome = Outcome::Fail;
            m.note = TextFormat("PER above %g %% even at the highest level swept, %.1f dBm",
                                perLimitPercent, highest);
            return m;
        case Sensitivity::Kind::BelowRange:
            m.note = TextFormat(
                "PER within %g %% at every level swept: the sensitivity lies below %.1f dBm, "
                "the lowest level swept",
                perLimitPercent, lowest);
            // The sweep has to reach the limit to prove it. With a lowest level of -90 dBm, a
            // limit of -92 fails because the sensitivity is known only to lie below -90, while a
            // limit of -88 leaves the outcome untouched.
            if (limitDbm && lowest > *limitDbm) {
                m.outcome = Outcome::Fail;
                m.note +=
                    TextFormat(", which is above the limit %.1f dBm: sweep down to it", *limitDbm);
            }
            return m;
        case Sensitivity::Kind::NoData:
            break;
    }
    m.outcome = Outcome::Fail;
    m.note = "no step was measured";
    return m;
}

}  // namespace bench_tool
