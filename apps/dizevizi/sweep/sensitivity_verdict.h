// The sensitivity of a PER curve as a judged measurement: it passes when it
// is at or below its limit (dBm). A PER that stays above the PER limit
// ("not reached") fails; a PER within it at every level ("below range")
// passes, with a note, when the sweep went down to the limit.
#pragma once

#include <optional>

#include "plan/sensitivity.h"
#include "record/measurement.h"

namespace bench_tool {

Measurement SensitivityMeasurement(const PortCurve& curve, double perLimitPercent,
                                   std::optional<double> limitDbm);

}  // namespace bench_tool
