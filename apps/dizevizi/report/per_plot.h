// The PER plot: packet error rate on a log scale (0.1 % to 100 %) against the
// level at the DUT port, one curve per port and rate (each its own colour,
// labelled with both), the PER limit as a line and each curve's sensitivity
// marked on it. Written as a self-contained SVG document.
#pragma once

#include <string>
#include <vector>

#include "plan/sensitivity.h"

namespace bench_tool {

struct PlotContent {
    std::string title;
    std::string subtitle;
    double limitPercent = 10.0;
    std::vector<PortCurve> curves;  // the place in the list picks the colour
};

// The SVG text of the plot.
std::string RenderPerPlot(const PlotContent& content);

// Lowest PER the plot shows, percent: lower values (0 included) sit on the
// bottom edge.
constexpr double kPlotFloorPercent = 0.1;

}  // namespace bench_tool
