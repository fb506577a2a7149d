/*
 * Condenses the sensitivity measurements of several runs into one summary per port and segment,
 * then writes the summaries as JSON. The number of values found travels with each summary and
 * decides whether the JSON carries figures or nulls.
 */
#include "sweep/repeat_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace bench_tool {

std::vector<SensitivityStatistics> RepeatStatistics(const std::vector<Measurement>& measurements) {
    // Holds pointers into the caller's vector instead of copies, so that vector must not change
    // while the groups are in use. The map's key order gives the result its order.
    std::map<std::pair<int, int>, std::vector<const Measurement*>> groups;
    for (const Measurement& m : measurements)
        if (m.name == "sensitivity") groups[{m.port, m.segment}].push_back(&m);
    std::vector<SensitivityStatistics> result;
    for (const auto& [key, group] : groups) {
        SensitivityStatistics s;
        s.port = key.first;
        s.segment = key.second;
        s.runs = static_cast<int>(group.size());
        std::vector<double> values;
        // A run without a value still counts in runs but not in found: values -90, -92 and none
        // give runs 3 and found 2.
        for (const Measurement* m : group)
            if (m->value) values.push_back(*m->value);
        s.found = static_cast<int>(values.size());
        if (!values.empty()) {
            double sum = 0.0;
            for (double v : values) sum += v;
            s.meanDbm = sum / static_cast<double>(values.size());
            double squares = 0.0;
            for (double v : values) squares += (v - s.meanDbm) * (v - s.meanDbm);
            // Divides by n - 1, which would be zero for a single value. For -90 and -92 the mean
            // is -91, the squares add up to 2 and the result is about 1.41 dB.
            if (values.size() > 1) s.stddevDb = std::sqrt(squares / (values.size() - 1.0));
            s.minDbm = *std::min_element(values.begin(), values.end());
            s.maxDbm = *std::max_element(values.begin(), values.end());
        }
        result.push_back(s);
    }
    return result;
}

nlohmann::json StatisticsJson(const std::vector<SensitivityStatistics>& statistics) {
    nlohmann::json list = nlohmann::json::array();
    for (const SensitivityStatistics& s : statistics) {
        nlohmann::json j = {{"name", "sensitivity"}, {"port", s.port},   {"segment", s.segment},
                            {"runs", s.runs},        {"found", s.found}, {"unit", "dBm"}};
        // Without a value the summary's fields still hold 0.0, which would read as a real level,
        // hence null.
        const bool any = s.found > 0;
        j["mean"] = any ? nlohmann::json(s.meanDbm) : nlohmann::json(nullptr);
        j["stddev"] = any ? nlohmann::json(s.stddevDb) : nlohmann::json(nullptr);
        j["min"] = any ? nlohmann::json(s.minDbm) : nlohmann::json(nullptr);
        j["max"] = any ? nlohmann::json(s.maxDbm) : nlohmann::json(nullptr);
        j["range"] = any ? nlohmann::json(s.maxDbm - s.minDbm) : nlohmann::json(nullptr);
        list.push_back(j);
    }
    return list;
}

}  // namespace bench_tool
