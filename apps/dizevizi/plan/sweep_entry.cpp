#include "plan/sweep_entry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "report/text_format.h"

namespace bench_tool {

namespace {

constexpr double kTiny = 1e-5;

bool SingleLevel(const SweepEntry& e) {
    return std::fabs(e.step) < kTiny || std::fabs(e.stop - e.start) < kTiny;
}

}  // namespace

std::vector<double> PlannedLevels(const SweepEntry& e) {
    if (SingleLevel(e)) return {e.start};
    const bool descending = e.start >= e.stop;
    std::vector<double> levels;
    for (int k = 0; k <= kMaxPlanSteps; ++k) {
        double level = descending ? e.start - k * e.step : e.start + k * e.step;
        levels.push_back(level);
        if (descending ? level <= e.stop : level >= e.stop) break;
    }
    return levels;
}

std::string CheckEntry(const SweepEntry& e, int portCount) {
    if (e.segment < 0 || e.segment > 31)
        return TextFormat("segment %d is outside 0..31", e.segment);
    if (e.packets < 1)
        return TextFormat("%d packets per step: a sweep needs at least 1", e.packets);
    if (!std::isfinite(e.start) || !std::isfinite(e.stop) || !std::isfinite(e.step))
        return "levels and step must be numbers";
    if (e.step < 0.0)
        return TextFormat("step %g dB: the step is a magnitude, give it 0 or more", e.step);
    if (e.port < 1 || e.port > portCount)
        return TextFormat("port %d: this station has DUT ports 1 to %d", e.port, portCount);
    if (!SingleLevel(e) && std::fabs(e.stop - e.start) / e.step >= kMaxPlanSteps)
        return TextFormat("%g to %g dBm in steps of %g dB is more than %d steps", e.start, e.stop,
                          e.step, kMaxPlanSteps);
    return std::string();
}

std::vector<SweepEntry> ExpandRequests(const std::vector<SweepRequest>& requests, int portCount) {
    std::vector<SweepEntry> entries;
    for (const SweepRequest& r : requests) {
        std::vector<int> ports = r.ports;
        if (ports.empty())
            for (int p = 1; p <= portCount; ++p) ports.push_back(p);
        for (int port : ports)
            entries.push_back({r.segment, r.start, r.stop, r.step, r.packets, port});
    }
    return entries;
}

std::string CheckRequest(const SweepRequest& request, int portCount) {
    std::vector<int> ports = request.ports;
    std::sort(ports.begin(), ports.end());
    const auto twice = std::adjacent_find(ports.begin(), ports.end());
    if (twice != ports.end()) return TextFormat("port %d is named twice", *twice);
    for (const SweepEntry& e : ExpandRequests({request}, portCount)) {
        std::string why = CheckEntry(e, portCount);
        if (!why.empty()) return why;
    }
    return std::string();
}

namespace {

std::string ReadRequest(const nlohmann::json& j, SweepRequest& r) {
    if (!j.is_object()) return "an entry is not a JSON object";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "from" || key == "to" || key == "step") {
            if (!v.is_number()) return "\"" + key + "\" must be a number";
            double d = v.get<double>();
            (key == "from" ? r.start : key == "to" ? r.stop : r.step) = d;
        } else if (key == "packets" || key == "segment") {
            if (!v.is_number_integer()) return "\"" + key + "\" must be a whole number";
            // Checked as a double: the value may not fit any integer type.
            const double d = v.get<double>();
            if (d < INT_MIN || d > INT_MAX)
                return TextFormat("\"%s\" %.0f is out of range", key.c_str(), d);
            (key == "packets" ? r.packets : r.segment) = static_cast<int>(v.get<long long>());
        } else if (key == "ports") {
            if (!v.is_array()) return "\"ports\" must be a list of port numbers";
            r.ports.clear();
            for (const nlohmann::json& p : v) {
                if (!p.is_number_integer() || p.get<double>() < 1 || p.get<double>() > 4)
                    return "\"ports\" must be a list of port numbers 1 to 4";
                r.ports.push_back(p.get<int>());
            }
        } else {
            return "unknown field \"" + key + "\" (known: from, to, step, packets, segment, ports)";
        }
    }
    return std::string();
}

}  // namespace

std::string LoadPlanFile(const std::string& path, std::vector<SweepRequest>& requests) {
    std::ifstream in(path);
    if (!in) return "cannot open plan file " + path;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's text says where ("parse error at line 1, column 8:
        // ..."), after a bracketed exception id a user has no use for.
        std::string where = e.what();
        const size_t id = where.find("] ");
        if (where.rfind("[json.exception", 0) == 0 && id != std::string::npos)
            where.erase(0, id + 2);
        return path + " is not valid JSON: " + where;
    }
    if (doc.is_object() && doc.contains("entries")) doc = doc["entries"];
    if (!doc.is_array()) return path + ": expected a list of entries";
    if (doc.empty() || doc.size() > static_cast<size_t>(kMaxSweepEntries))
        return TextFormat("%s has %zu entries; a plan has 1 to %d", path.c_str(), doc.size(),
                          kMaxSweepEntries);
    requests.clear();
    for (size_t i = 0; i < doc.size(); ++i) {
        SweepRequest r;
        std::string why = ReadRequest(doc[i], r);
        if (!why.empty()) return TextFormat("%s, entry %zu: %s", path.c_str(), i + 1, why.c_str());
        requests.push_back(r);
    }
    return std::string();
}

}  // namespace bench_tool
