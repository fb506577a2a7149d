// The station's recent DUTs of one product: a text file of the
// sensitivities the tool measured, one DUT port a line,
//   <segment> <sensitivity dBm> <waterfall width dB>
// read before a search to place its first round where the product's DUTs
// lie, and appended to with every sensitivity that reached its precision.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench_tool {

struct PopulationEntry {
    int segment = 0;
    double sensitivityDbm = 0.0;
    double widthDb = 0.0;
};

// Where the DUTs of one segment lie: the median, a robust spread (the
// median absolute deviation scaled to a standard deviation) and the median
// waterfall width.
struct Prior {
    double centreDbm = 0.0;
    double spreadDb = 0.0;
    double widthDb = 0.0;
    double widthSpread = 0.0;  // relative, of the widths
    size_t count = 0;
};

// Fewer DUTs than this say too little about the product.
constexpr size_t kMinPopulation = 5;
// Only the most recent entries of a segment count: the product drifts.
constexpr size_t kRecentPopulation = 200;

// Reads the file; a missing file is an empty population. false with `why`
// when a line is not three numbers.
bool ReadPopulation(const std::string& path, std::vector<PopulationEntry>& entries,
                    std::string& why);

// Appends the entries (one line each, in the C locale). false with `why` when
// the file cannot be written.
bool AppendPopulation(const std::string& path, const std::vector<PopulationEntry>& entries,
                      std::string& why);

// The prior of `segment` from its most recent entries; none with fewer than
// kMinPopulation.
std::optional<Prior> PriorOf(const std::vector<PopulationEntry>& entries, int segment);

}  // namespace bench_tool
