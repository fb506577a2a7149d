#include "analysis/drift.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "analysis/cusum.h"

namespace line {

namespace {

// The spread of a normal sample from its median absolute deviation.
constexpr double kMadToSigma = 1.4826;

using Group = std::pair<std::string, int>;  // product, segment
using Lane = std::tuple<std::string, int, int, std::string>;  // station, port, segment, product

struct LaneState {
    OneSidedCusum up, down;
    int count = 0;
    double level = 0.0;  // the lane's level since its last alarm, in spreads
    std::vector<double> relearning;  // residuals after an alarm, until the level is known
    double rateMbps = 0.0;
    LaneState(double k, double h) : up(k, h), down(k, h) {}
};

bool Usable(const SensitivityRow& r) {
    return r.measured && r.outcome != "not measured";
}

}  // namespace

double Median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) return upper;
    return 0.5 * (upper + *std::max_element(values.begin(), values.begin() + static_cast<long>(mid)));
}

DriftDesign DesignFor(const DriftSettings& settings, double spreadDb) {
    DriftDesign d;
    d.spreadDb = spreadDb;
    d.k = settings.shiftDb / (2.0 * spreadDb);
    // Each side gets half of the false alarms.
    d.h = CusumThreshold(d.k, 2.0 / settings.falseAlarmsPerDut);
    d.expectedDelay = CusumRunLength(d.k, d.h, settings.shiftDb / spreadDb);
    return d;
}

std::vector<Alarm> DetectDrift(const std::vector<SensitivityRow>& rows,
                               const DriftSettings& settings, DriftDesign& design) {
    std::map<Group, std::vector<double>> values;
    for (const SensitivityRow& r : rows)
        if (Usable(r)) values[{r.product, r.segment}].push_back(r.valueDbm);
    std::map<Group, double> median;
    for (auto& [group, v] : values) median[group] = Median(v);

    // The spread of DUTs within a station port (so that the station ports'
    // own offsets do not widen it), pooled over the line.
    double spread = settings.spreadDb;
    if (!(spread > 0.0)) {
        std::map<Lane, std::vector<double>> lanes;
        for (const SensitivityRow& r : rows)
            if (Usable(r)) lanes[{r.stationId, r.port, r.segment, r.product}].push_back(r.valueDbm);
        std::vector<double> deviations;
        for (auto& [lane, v] : lanes) {
            std::vector<double> copy = v;
            const double m = Median(copy);
            for (double x : v) deviations.push_back(std::fabs(x - m));
        }
        spread = kMadToSigma * Median(deviations);
        if (!(spread > 0.0)) spread = settings.shiftDb;
    }
    design = DesignFor(settings, spread);

    std::vector<Alarm> alarms;
    std::map<Lane, LaneState> lanes;
    for (const SensitivityRow& r : rows) {
        if (!Usable(r)) continue;
        const Lane key{r.stationId, r.port, r.segment, r.product};
        auto it = lanes.find(key);
        if (it == lanes.end()) it = lanes.emplace(key, LaneState(design.k, design.h)).first;
        LaneState& lane = it->second;
        ++lane.count;
        const double residual = (r.valueDbm - median[{r.product, r.segment}]) / spread;
        if (lane.relearning.size() < static_cast<size_t>(settings.relearnDuts) &&
            !lane.relearning.empty()) {
            lane.relearning.push_back(residual);
            if (lane.relearning.size() == static_cast<size_t>(settings.relearnDuts)) {
                std::vector<double> copy(lane.relearning.begin() + 1, lane.relearning.end());
                lane.level = Median(copy);
                lane.relearning.clear();
            }
            continue;
        }
        const double z = residual - lane.level;
        for (int side = 0; side < 2; ++side) {
            OneSidedCusum& cusum = side == 0 ? lane.up : lane.down;
            if (!cusum.Add(side == 0 ? z : -z)) continue;
            Alarm a;
            a.stationId = r.stationId;
            a.port = r.port;
            a.segment = r.segment;
            a.product = r.product;
            a.runId = r.runId;
            a.startTime = r.startTime;
            a.rateMbps = r.rateMbps;
            a.dutCount = lane.count;
            a.onsetCount = lane.count - cusum.length() + 1;
            const double mean = cusum.sum() / cusum.length() * spread;
            a.shiftDb = side == 0 ? mean : -mean;
            a.threshold = design.h;
            alarms.push_back(a);
            // The lane learns its new level over the next DUTs and is
            // watched at it from then on: a port that moved once alarms
            // once. (The excursion's mean, printed as the shift, is too
            // noisy after a quick alarm to set the level by.) The first
            // entry marks the learning as begun.
            if (settings.relearnDuts > 0) lane.relearning.assign(1, 0.0);
            lane.up = OneSidedCusum(design.k, design.h);
            lane.down = OneSidedCusum(design.k, design.h);
            break;
        }
    }
    return alarms;
}

}  // namespace line
