// How a PER reader reports the store: the one difference between the
// readers of the three receiver sweeps, and what a sweep collects for its
// reader.
#pragma once

namespace dizevizi {

enum class LevelReport {
    kAtDutPort,      // target + gain error + port offset; the port-off mark as it is
    kPlusGainError,  // target + gain error (the PB sweep neither offsets nor marks ports)
};

struct PerReaderForm {
    bool withPowers;  // the two result powers of every step are collected and reported
    LevelReport report;
};

constexpr PerReaderForm kRxPerReader{false, LevelReport::kAtDutPort};
constexpr PerReaderForm kRxPerPbReader{true, LevelReport::kPlusGainError};
constexpr PerReaderForm kRxPerEtReader{true, LevelReport::kAtDutPort};

}  // namespace dizevizi
