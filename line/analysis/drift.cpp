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
// The share of the stated false-alarm rate the thresholds are set for: the
// rest is room for the estimated spread and for levels relearned wrong.
constexpr double kDesignShare = 0.8;
// The reference in shifts: a little under the half that is best for one
// side, as the two sides' higher thresholds make the delay shortest there
// (and its tail shorter still).
constexpr double kReferenceShare = 0.43;
// Values a lane needs for its spread to count in the line's.
constexpr size_t kSpreadLaneDuts = 20;
// DUTs a lane learns its new level from after an alarm, unless set.
constexpr int kRelearnDuts = 100;

using Group = std::pair<std::string, int>;                    // product, segment
using Lane = std::tuple<std::string, int, int, std::string>;  // station, port, segment, product

struct LaneState {
    OneSidedCusum up, down;
    int count = 0;
    double level = 0.0;              // the lane's level since its last alarm, in spreads
    std::vector<double> relearning;  // residuals after an alarm, until the level is known
    double sinceSum = 0.0;           // the residuals since the level was set, and their count
    int sinceCount = 0;
    double rateMbps = 0.0;
    LaneState(double k, double h) : up(k, h), down(k, h) {}
};

bool Usable(const SensitivityRow& r) {
    return r.measured && r.outcome != "not measured";
}

// The level of a lane at the end of its relearning after an alarm. The
// median of the DUTs since the alarm is the new level when it stands off
// the old one by the reference and by four of its own scatters (the median
// of n normal values scatters by 1.2533 / sqrt(n)): a clear move. Short of
// that the mean of every DUT since the level was set is, when it stands
// off by four of its scatters: a port that reads a little off the line
// from the start, or moved by less than the shift, gets its level from
// many DUTs. Otherwise the alarm was a false one and the old level stays:
// a level learned from a few DUTs would raise the false alarms after it.
void Relearn(LaneState& lane, const DriftDesign& design) {
    std::vector<double> window(lane.relearning.begin() + 1, lane.relearning.end());
    lane.relearning.clear();
    const double moved = Median(window) - lane.level;
    const double scatter = 1.2533 / std::sqrt(static_cast<double>(window.size()));
    const double mean = lane.sinceSum / lane.sinceCount;
    if (std::fabs(moved) >= std::max(design.k, 4.0 * scatter))
        lane.level += moved;
    else if (std::fabs(mean - lane.level) >= 4.0 / std::sqrt(static_cast<double>(lane.sinceCount)))
        lane.level = mean;
    else
        return;
    lane.sinceSum = 0.0;
    lane.sinceCount = 0;
}

}  // namespace

double Median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2 == 1) return upper;
    return 0.5 *
           (upper + *std::max_element(values.begin(), values.begin() + static_cast<long>(mid)));
}

DriftDesign DesignFor(const DriftSettings& settings, double spreadDb) {
    DriftDesign d;
    d.spreadDb = spreadDb;
    d.k = kReferenceShare * settings.shiftDb / spreadDb;
    // Each side gets half of the false alarms the design aims at.
    d.h = CusumThreshold(d.k, 2.0 / (kDesignShare * settings.falseAlarmsPerDut));
    d.expectedDelay = CusumRunLength(d.k, d.h, settings.shiftDb / spreadDb);
    d.relearnDuts = settings.relearnDuts > 0 ? settings.relearnDuts : kRelearnDuts;
    return d;
}

std::vector<Alarm> DetectDrift(const std::vector<SensitivityRow>& rows,
                               const DriftSettings& settings, DriftDesign& design) {
    // Each lane's values; the reference of a product and rate is the median
    // of its lanes' medians, so that a lane that moved (more DUTs of it
    // read worse) does not pull the reference along as it would the median
    // of all values.
    std::map<Lane, std::vector<double>> laneValues;
    for (const SensitivityRow& r : rows)
        if (Usable(r))
            laneValues[{r.stationId, r.port, r.segment, r.product}].push_back(r.valueDbm);
    std::map<Group, std::vector<double>> laneMedians;
    std::vector<double> laneSpreads;
    for (auto& [lane, v] : laneValues) {
        const double m = Median(v);
        laneMedians[{std::get<3>(lane), std::get<2>(lane)}].push_back(m);
        std::vector<double> deviations;
        deviations.reserve(v.size());
        for (double x : v) deviations.push_back(std::fabs(x - m));
        if (v.size() >= kSpreadLaneDuts) laneSpreads.push_back(kMadToSigma * Median(deviations));
    }
    std::map<Group, double> median;
    for (auto& [group, m] : laneMedians) median[group] = Median(m);

    // The DUT-to-DUT spread within a lane (the lanes' own offsets do not
    // widen it), the median over the lanes: a lane that moved, whose values
    // spread wider about its median, does not widen it either.
    double spread = settings.spreadDb;
    if (!(spread > 0.0)) {
        if (laneSpreads.empty())  // no lane long enough: the short ones
            for (auto& [lane, v] : laneValues) {
                const double m = Median(v);
                std::vector<double> deviations;
                for (double x : v) deviations.push_back(std::fabs(x - m));
                laneSpreads.push_back(kMadToSigma * Median(deviations));
            }
        spread = Median(laneSpreads);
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
        lane.sinceSum += residual;
        ++lane.sinceCount;
        if (lane.relearning.size() < static_cast<size_t>(design.relearnDuts) &&
            !lane.relearning.empty()) {
            lane.relearning.push_back(residual);
            if (lane.relearning.size() == static_cast<size_t>(design.relearnDuts))
                Relearn(lane, design);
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
            lane.relearning.assign(1, 0.0);
            lane.up = OneSidedCusum(design.k, design.h);
            lane.down = OneSidedCusum(design.k, design.h);
            break;
        }
    }
    return alarms;
}

}  // namespace line
