// Drift of a station port: each DUT's sensitivity as a residual against
// the line's reference for the same product and rate (the median of the
// station ports' medians), in units of the DUT-to-DUT spread within a
// station port, watched by two one-sided CUSUMs (reading worse, reading
// better) per station, port and segment. The reference is a little under
// half the shift to catch; the thresholds are set for 0.8 of the stated
// false-alarm rate per DUT, both sides together, so that what the
// estimated spread and the relearned levels add keeps it at most the
// stated one. After an alarm a lane learns its new level over the next
// DUTs (the median of their residuals) and is watched at that level from
// then on, so that each alarm marks one move; a level that did not clearly
// move is kept.
#pragma once

#include <string>
#include <vector>

#include "analysis/line_reads.h"

namespace line {

struct DriftSettings {
    double shiftDb = 0.5;             // the shift the detector is tuned to
    double falseAlarmsPerDut = 1e-4;  // per station port and segment, both sides: at most
    double spreadDb = 0.0;            // DUT-to-DUT spread; 0: estimated from the records
    int relearnDuts = 0;              // DUTs a lane learns its level from after an alarm;
                                      // 0: 100
};

struct DriftDesign {
    double spreadDb = 0.0;       // used (given or estimated)
    double k = 0.0;              // reference, in spreads
    double h = 0.0;              // threshold of each side, in spreads
    double expectedDelay = 0.0;  // mean DUTs to alarm a shift of shiftDb
    int relearnDuts = 0;         // used
};

// The design for a known spread.
DriftDesign DesignFor(const DriftSettings& settings, double spreadDb);

// The alarms over the rows (in the order the runs started) and the design
// used; rows without a value or a DUT are left out. `spreads` gets the
// estimated spread of each product and rate when no spread is given.
std::vector<Alarm> DetectDrift(const std::vector<SensitivityRow>& rows,
                               const DriftSettings& settings, DriftDesign& design);

// Median of the values (the vector is reordered).
double Median(std::vector<double>& values);

}  // namespace line
