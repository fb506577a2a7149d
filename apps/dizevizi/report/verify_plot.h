// The plot of a verify run: what the test measured, the PER at the limit
// level of each DUT port and rate, between the two bounds it decides by
// (the PER limit there, and the PER of a DUT that must fail), with its
// decision. Written as a self-contained SVG document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench_tool {

struct VerifyColumn {
    int port = 1, segment = 0;
    double rateMbps = 0.0;
    std::optional<double> receivedDbm;  // the level the port received, when reported
    std::optional<double> perPercent;   // none: no packet counted
    int64_t packets = 0, errors = 0;
    double goodPercent = 10.0;  // at most this passes ...
    double badPercent = 15.0;   // ... at least this fails
    std::string decision;       // "pass", "fail", "undecided"
};

struct VerifyPlotContent {
    std::string title, subtitle;
    double limitDbm = -90.0;
    std::vector<VerifyColumn> columns;
};

std::string RenderVerifyPlot(const VerifyPlotContent& content);

}  // namespace bench_tool
