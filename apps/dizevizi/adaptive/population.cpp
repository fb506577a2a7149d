#include "adaptive/population.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "report/text_format.h"

namespace bench_tool {

namespace {

// The spread of a product is never taken narrower than this: a handful of
// DUTs that happen to agree must not make the first round miss the next one.
constexpr double kLeastSpreadDb = 0.3;
// Nor the relative spread of the widths: each width the tool wrote is
// itself a fit of a few hundred packets.
constexpr double kLeastWidthSpread = 0.15;
// Median absolute deviation to standard deviation, for a normal spread.
constexpr double kMadToSigma = 1.4826;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

bool ReadPopulation(const std::string& path, std::vector<PopulationEntry>& entries,
                    std::string& why) {
    entries.clear();
    std::ifstream in(path);
    if (!in) return true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos || line[0] == '#') continue;
        std::istringstream fields(line);
        fields.imbue(std::locale::classic());
        PopulationEntry e;
        std::string rest;
        if (!(fields >> e.segment >> e.sensitivityDbm >> e.widthDb) || (fields >> rest) ||
            !std::isfinite(e.sensitivityDbm) || !(e.widthDb > 0.0) || e.segment < 0) {
            why =
                TextFormat("%s, line %d: not \"segment sensitivity width\"", path.c_str(), number);
            return false;
        }
        entries.push_back(e);
    }
    return true;
}

bool AppendPopulation(const std::string& path, const std::vector<PopulationEntry>& entries,
                      std::string& why) {
    if (entries.empty()) return true;
    std::ofstream out(path, std::ios::app);
    for (const PopulationEntry& e : entries)
        out << TextFormat("%d %.3f %.3f\n", e.segment, e.sensitivityDbm, e.widthDb);
    out.flush();
    if (!out) {
        why = TextFormat("%s: cannot be written", path.c_str());
        return false;
    }
    return true;
}

std::optional<Prior> PriorOf(const std::vector<PopulationEntry>& entries, int segment) {
    std::vector<double> levels, widths;
    for (auto e = entries.rbegin(); e != entries.rend() && levels.size() < kRecentPopulation; ++e)
        if (e->segment == segment) {
            levels.push_back(e->sensitivityDbm);
            widths.push_back(e->widthDb);
        }
    if (levels.size() < kMinPopulation) return std::nullopt;
    Prior p;
    p.count = levels.size();
    p.centreDbm = Median(levels);
    std::vector<double> deviation;
    for (double l : levels) deviation.push_back(std::fabs(l - p.centreDbm));
    p.spreadDb = std::max(kLeastSpreadDb, kMadToSigma * Median(deviation));
    p.widthDb = Median(widths);
    std::vector<double> widthDeviation;
    for (double w : widths) widthDeviation.push_back(std::fabs(std::log(w / p.widthDb)));
    p.widthSpread = std::max(kLeastWidthSpread, kMadToSigma * Median(widthDeviation));
    return p;
}

}  // namespace bench_tool
