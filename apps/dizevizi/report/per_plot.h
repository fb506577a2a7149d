// The PER plot: packet error rate on a log scale (0.1 % to 100 %) against the
// level at the DUT port, one curve per port and rate (a colour per port, a
// line style and marker per rate, the legend says which), the PER limit and
// the sensitivity limit as lines, each curve's sensitivity marked where it
// crosses the PER limit and its verdict in the legend. Steps whose PER is
// below the plotted range are open markers on the bottom edge, not joined to
// the curve. A curve with a fitted waterfall (sensitivity) is drawn as the
// fit through its measured rounds, with the interval of its sensitivity.
// Written as a self-contained SVG document.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plan/sensitivity.h"
#include "report/plot_canvas.h"

namespace bench_tool {

// A fitted waterfall: logit(PER) = logit(limit) - (L - sensitivity) / scale,
// and the interval of the sensitivity.
struct PlotFit {
    double sensitivityDbm = 0.0, scaleDb = 1.0;
    double lowDbm = 0.0, highDbm = 0.0;
};

struct PlotCurve {
    PortCurve measured;
    std::optional<double> limitDbm;  // highest sensitivity that passes
    std::string outcome;             // "pass", "fail", "not measured"; "": not judged
    std::optional<PlotFit> fit;      // drawn in place of lines between the points
};

struct PlotContent {
    std::string title;
    std::string subtitle;
    double limitPercent = 10.0;
    std::vector<PlotCurve> curves;
};

// The SVG text of the plot.
std::string RenderPerPlot(const PlotContent& content);

}  // namespace bench_tool
