/*
 * Averages a golden unit's readings per station, port and segment, takes the median over the ports
 * as each segment's reference, and reduces every port to one mean deviation from it. That result
 * is then turned into a JSON file of four offsets per station, from which one station's offsets
 * can be read back. Writing and reading share one limit: offsets are clamped to it on the way out
 * and refused beyond it on the way in.
 */
#include "analysis/correlate.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/drift.h"

namespace line {

namespace {
// The largest offset the library takes.
constexpr double kMaxOffsetDb = 6.0;
}  // namespace

bool Correlate(const std::vector<SensitivityRow>& rows, const std::string& golden,
               Correlation& result, std::string& why) {
    // Mean per station port and segment.
    std::map<std::tuple<std::string, int, int>, std::pair<double, int>> sums;
    for (const SensitivityRow& r : rows) {
        // Skipping before the map is touched means an entry in sums has a count of at least 1, so
        // the divisions below are never by zero.
        if (r.dutId != golden || !r.measured) continue;
        auto& s = sums[{r.stationId, r.port, r.segment}];
        s.first += r.valueDbm;
        ++s.second;
    }
    if (sums.empty()) {
        why = "no measured sensitivity of DUT \"" + golden + "\" in the store";
        return false;
    }
    std::map<int, std::vector<double>> bySegment;
    for (const auto& [key, s] : sums) bySegment[std::get<2>(key)].push_back(s.first / s.second);
    std::map<int, double> reference;
    // Each port has one vote however many runs it made, and an outlier barely moves the reference:
    // means of -90, -91 and -94 give -91. Median reorders the vector, which is not used again.
    for (auto& [segment, means] : bySegment) reference[segment] = Median(means);

    // A path error is the same at every rate: the deviations of a port's
    // segments are averaged.
    std::map<std::pair<std::string, int>, PortDeviation> ports;
    std::map<std::pair<std::string, int>, int> segments;
    for (const auto& [key, s] : sums) {
        PortDeviation& p = ports[{std::get<0>(key), std::get<1>(key)}];
        p.stationId = std::get<0>(key);
        p.port = std::get<1>(key);
        p.runs += s.second;
        // A port is compared only in segments it measured. Deviations of 0.4 and 0.2 add up to 0.6
        // here and become 0.3 once divided by the segment count.
        p.deviationDb += s.first / s.second - reference[std::get<2>(key)];
        ++segments[{p.stationId, p.port}];
    }
    // Cleared only after the failure return, so a failed call leaves the caller's result as it
    // was.
    result = Correlation();
    result.golden = golden;
    double sum = 0.0, squares = 0.0;
    for (auto& [key, p] : ports) {
        p.deviationDb /= segments[key];
        result.ports.push_back(p);
        sum += p.deviationDb;
        squares += p.deviationDb * p.deviationDb;
    }
    const double n = static_cast<double>(result.ports.size());
    // Sample standard deviation from running sums: 0.1, -0.1 and 0.3 give (0.11 - 0.03) / 2 =
    // 0.04, so 0.2. Rounding can push the difference just below zero, hence the max before the
    // root.
    result.spreadDb = n > 1 ? std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1))) : 0.0;
    return true;
}

nlohmann::json OffsetFile(const Correlation& c) {
    using nlohmann::json;
    std::map<std::string, json> stations;
    for (const PortDeviation& p : c.ports) {
        json& s = stations[p.stationId];
        // Indexing the map creates a null value on first use. A port without data keeps a null
        // deviation, which tells it from one measured at 0.
        if (s.is_null())
            s = {{"station", p.stationId},
                 {"offsetsDb", {0.0, 0.0, 0.0, 0.0}},
                 {"deviationDb", {nullptr, nullptr, nullptr, nullptr}},
                 {"runs", {0, 0, 0, 0}}};
        if (p.port < 1 || p.port > 4) continue;
        const size_t i = static_cast<size_t>(p.port - 1);
        // The port's calibration is what it reads off the line: the tool
        // plays it as the port's offset and takes it off the levels read
        // back. Rounded to what a reader can check by eye; 0.001 dB is far
        // below the correlation's own uncertainty.
        s["offsetsDb"][i] =
            std::round(std::clamp(p.deviationDb, -kMaxOffsetDb, kMaxOffsetDb) * 1000.0) / 1000.0;
        // Left unclamped, so a deviation of 7.2 stays visible beside an offset of 6.0.
        s["deviationDb"][i] = std::round(p.deviationDb * 1000.0) / 1000.0;
        s["runs"][i] = p.runs;
    }
    json list = json::array();
    for (auto& [id, s] : stations) list.push_back(s);
    return {{"kind", "dizevizi port offsets"},
            {"golden", c.golden},
            {"spreadBeforeDb", std::round(c.spreadDb * 1000.0) / 1000.0},
            {"stations", list}};
}

bool OffsetsOfStation(const nlohmann::json& file, const std::string& stationId,
                      std::array<double, 4>& offsets, std::string& why) {
    if (!file.is_object() || !file.contains("stations") || !file["stations"].is_array()) {
        why = "no \"stations\" list: not an offset file of \"dizevizi line correlate\"";
        return false;
    }
    const nlohmann::json& stations = file["stations"];
    const nlohmann::json* entry = nullptr;
    if (stationId.empty()) {
        if (stations.size() != 1) {
            why = "the file holds " + std::to_string(stations.size()) +
                  " stations: name this one (--station-id)";
            return false;
        }
        entry = &stations[0];
    } else {
        // With duplicate entries the last match wins.
        for (const nlohmann::json& s : stations)
            if (s.is_object() && s.value("station", "") == stationId) entry = &s;
        if (entry == nullptr) {
            why = "no offsets for station \"" + stationId + "\"";
            return false;
        }
    }
    // A missing key yields null, which the array check turns into the error.
    const nlohmann::json o = entry->value("offsetsDb", nlohmann::json());
    if (!o.is_array() || o.size() != 4) {
        why = "\"offsetsDb\" is not a list of four numbers";
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        // Written as a negated <= so that NaN is refused too.
        if (!o[i].is_number() || !(std::fabs(o[i].get<double>()) <= kMaxOffsetDb)) {
            why = "\"offsetsDb\" holds a value that is no number within +-6 dB";
            return false;
        }
        // Filled as the check proceeds, so offsets is complete only when true is returned.
        offsets[i] = o[i].get<double>();
    }
    return true;
}

}  // namespace line
