// The sweep's results as people and station software read them: an aligned
// table with a sensitivity line per port on stdout, a CSV file, a JSON file
// of measurements, and the PER plot.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "sweep/step_result.h"

namespace bench_tool {

struct ReportContext {
    std::string model;  // --model name
    int modelType = 0;
    std::string modelName;
    std::string serial;
    int portCount = 4;  // port columns of the table
    double limitPercent = 10.0;
};

// One row per step: entry, step, target level, level per port ("-" where the
// port takes no part), packets sent and received, PER.
void WriteTable(std::ostream& out, const std::vector<StepResult>& results,
                const ReportContext& ctx);
// "port N: sensitivity ..." for every curve.
void WriteSummary(std::ostream& out, const std::vector<PortCurve>& curves,
                  const ReportContext& ctx);
// Header and one line per step.
void WriteCsv(std::ostream& out, const std::vector<StepResult>& results);
// Station, limit, the steps, and measurements (PER of each step, sensitivity
// of each port) with name, value, unit, port and limit.
void WriteJson(std::ostream& out, const std::vector<StepResult>& results,
               const std::vector<PortCurve>& curves, const ReportContext& ctx);

}  // namespace bench_tool
