// What the plots take from a run's measurements: each curve's limit,
// verdict and fitted waterfall, and the columns of a verify run.
#pragma once

#include <vector>

#include "record/measurement.h"
#include "report/per_plot.h"
#include "report/verify_plot.h"

namespace bench_tool {

// The curves with what their sensitivity measurement (of the first repeat,
// same port and segment) says: the limit, the outcome and, where the
// sensitivity was fitted, the waterfall and its interval.
std::vector<PlotCurve> JudgedCurves(const std::vector<PortCurve>& curves,
                                    const std::vector<Measurement>& measurements);

// One column per "per_at_limit" measurement of a verify run.
std::vector<VerifyColumn> VerifyColumns(const std::vector<Measurement>& measurements);

}  // namespace bench_tool
