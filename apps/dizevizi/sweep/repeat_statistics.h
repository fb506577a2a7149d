// Spread of the sensitivities of a repeated plan: per port and segment the
// mean, the standard deviation and the range of the sensitivities found.
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "record/measurement.h"

namespace bench_tool {

struct SensitivityStatistics {
    int port = 1;
    int segment = 0;
    int runs = 0;   // repeats that measured this curve
    int found = 0;  // of them, those with a sensitivity
    double meanDbm = 0.0;
    double stddevDb = 0.0;  // sample standard deviation (0 for one value)
    double minDbm = 0.0, maxDbm = 0.0;
};

// From the "sensitivity" measurements of every repeat, in port and segment
// order.
std::vector<SensitivityStatistics> RepeatStatistics(const std::vector<Measurement>& measurements);

nlohmann::json StatisticsJson(const std::vector<SensitivityStatistics>& statistics);

}  // namespace bench_tool
