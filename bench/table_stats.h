// Figures the table programs print over their runs.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench_tables {

inline double Mean(const std::vector<double>& v) {
    double sum = 0.0;
    for (double x : v) sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

// The 95th percentile, nearest rank.
inline double P95(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(v.size())));
    return v[std::max<size_t>(rank, 1) - 1];
}

}  // namespace bench_tables
