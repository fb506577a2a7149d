/*
 * Joins a run's measurements to what the plots draw. Curves are matched to their sensitivity
 * measurement by port and segment, and verify measurements become columns one by one in their
 * order. Optional numbers are read from each measurement's JSON extras, with a fallback or an
 * empty value where one is absent.
 */
#include "report/plot_curves.h"

#include "adaptive/waterfall_fit.h"

namespace bench_tool {

namespace {

double NumberOr(const nlohmann::json& extra, const char* key, double otherwise) {
    return extra.contains(key) && extra[key].is_number() ? extra[key].get<double>() : otherwise;
}

bool Has(const nlohmann::json& extra, const char* key) {
    return extra.is_object() && extra.contains(key) && extra[key].is_number();
}

// A fit needs the value and all three extras; if one is missing or not a number there is no fit at
// all, rather than one with default widths.
std::optional<PlotFit> FitOf(const Measurement& m) {
    if (!m.value || !Has(m.extra, "intervalLowDbm") || !Has(m.extra, "intervalHighDbm") ||
        !Has(m.extra, "waterfallDb"))
        return std::nullopt;
    PlotFit fit;
    fit.sensitivityDbm = *m.value;
    fit.scaleDb = WaterfallScaleDb(m.extra["waterfallDb"].get<double>());
    fit.lowDbm = m.extra["intervalLowDbm"].get<double>();
    fit.highDbm = m.extra["intervalHighDbm"].get<double>();
    return fit;
}

}  // namespace

std::vector<PlotCurve> JudgedCurves(const std::vector<PortCurve>& curves,
                                    const std::vector<Measurement>& measurements) {
    std::vector<PlotCurve> judged;
    for (const PortCurve& curve : curves) {
        PlotCurve p;
        p.measured = curve;
        // A curve without a match keeps an empty limit and outcome, which means not judged. If
        // several measurements match, the last one wins.
        for (const Measurement& m : measurements) {
            if (m.name != "sensitivity" || m.port != curve.port || m.segment != curve.segment ||
                m.repeat != 1)
                continue;
            p.limitDbm = m.limits.high;
            p.outcome = OutcomeText(m.outcome);
            p.fit = FitOf(m);
        }
        judged.push_back(p);
    }
    return judged;
}

std::vector<VerifyColumn> VerifyColumns(const std::vector<Measurement>& measurements) {
    std::vector<VerifyColumn> columns;
    for (const Measurement& m : measurements) {
        // The object check has to come first, because value() further down throws on JSON that is
        // not an object.
        if (m.name != "per_at_limit" || !m.extra.is_object()) continue;
        VerifyColumn col;
        col.port = m.port;
        col.segment = m.segment;
        col.rateMbps = NumberOr(m.extra, "rateMbps", 0.0);
        if (Has(m.extra, "receivedDbm")) col.receivedDbm = m.extra["receivedDbm"].get<double>();
        col.perPercent = m.value;
        col.packets = m.extra.value("packets", int64_t{0});
        col.errors = m.extra.value("errors", int64_t{0});
        // The bounds at the received level win over those derived from the limit. With neither
        // bound given, a limit of 10 and a factor of 1.5 yield 10 % and 15 %.
        const double limit = NumberOr(m.extra, "perLimitPercent", 10.0);
        col.goodPercent = NumberOr(m.extra, "perLimitAtReceivedPercent", limit);
        col.badPercent = NumberOr(m.extra, "badPerAtReceivedPercent",
                                  limit * NumberOr(m.extra, "badFactor", 1.5));
        col.decision = m.extra.value("decision", std::string());
        columns.push_back(col);
    }
    return columns;
}

}  // namespace bench_tool
