// The sweep's results as people and station software read them: an aligned
// table with a line per sensitivity on stdout, the steps as a CSV table and
// as the JSON record's "steps".
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "record/measurement.h"
#include "record/record_writer.h"
#include "sweep/repeat_statistics.h"
#include "sweep/step_result.h"

namespace bench_tool {

struct ReportContext {
    int portCount = 4;  // port columns of the table
    double limitPercent = 10.0;
    int repeats = 1;
    std::vector<double> rateMbps;  // per waveform segment
};

// One row per step: entry, step, target level, level per port ("-" where the
// port takes no part), packets sent and received, PER; a "repeat N of M"
// line before each repeat of a repeated plan.
void WriteTable(std::ostream& out, const std::vector<StepResult>& results,
                const ReportContext& ctx);

// "port 1, segment 0 (6 Mb/s): sensitivity -90.9 dBm at 10 % PER[, limit
// -88.0 dBm]: pass" per sensitivity.
std::string SensitivityLine(const Measurement& m, const ReportContext& ctx);

// The sensitivity lines, the spread of each over the repeats, and the
// run's outcome line ("outcome: pass", "outcome: fail (...)", or "outcome:
// error" when a call failed).
void WriteSummary(std::ostream& out, const std::vector<Measurement>& sensitivities,
                  const std::vector<SensitivityStatistics>& statistics, bool callFailed,
                  const ReportContext& ctx);

// The steps: repeat, entry, step, port, segment, rate, target and received
// level, packets, PER and whether it is within the PER limit.
CsvTable StepTable(const std::vector<StepResult>& results, const ReportContext& ctx);
nlohmann::json StepsJson(const std::vector<StepResult>& results, const ReportContext& ctx);

}  // namespace bench_tool
