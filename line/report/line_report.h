// The line report: one self-contained HTML page (inline SVG, no external
// resource) with the yield per station, port and rate; per product and
// rate a histogram of the sensitivities with the limit, mean, spread and
// Cpk; per station, port and rate the trend over its DUTs with the drift
// alarms; and the stations by station time, slowest first.
#pragma once

#include <string>
#include <vector>

#include "analysis/line_reads.h"

namespace line {

struct LineReportData {
    std::string title = "Line report";
    std::vector<SensitivityRow> rows;
    std::vector<StationTime> times;
    std::vector<Alarm> alarms;
};

std::string RenderLineReport(const LineReportData& data);

// Reads the store and writes the page to `path` (beside, then renamed).
// False with the reason in `why`.
bool WriteLineReport(Store& store, const std::string& path, std::string& why);

}  // namespace line
