// The SVG plot: log PER axis from 0.1 % to 100 %, one curve per port, the
// limit line and the sensitivity marks where they belong.
#include <gtest/gtest.h>

#include <regex>

#include "report/per_plot.h"

namespace bench_tool {
namespace {

PlotContent TwoPorts() {
    PlotContent content;
    content.title = "PER <ports> & limit";
    content.limitPercent = 10.0;
    PortCurve a;
    a.port = 1;
    a.points = {{-88, 0}, {-90, 10}, {-92, 100}};
    a.sensitivity = FindSensitivity(a.points, 10.0);
    PortCurve b;
    b.port = 2;
    b.points = {{-88, 1}, {-92, 50}};
    b.sensitivity = FindSensitivity(b.points, 10.0);
    content.curves = {a, b};
    return content;
}

// The points attribute of every polyline, as (x, y) pairs.
std::vector<std::vector<std::pair<double, double>>> Polylines(const std::string& svg) {
    std::vector<std::vector<std::pair<double, double>>> lines;
    std::regex poly("<polyline[^>]*points=\"([^\"]*)\"");
    std::regex pair("(-?[0-9.]+),(-?[0-9.]+)");
    for (std::sregex_iterator it(svg.begin(), svg.end(), poly), end; it != end; ++it) {
        std::string pts = (*it)[1];
        lines.emplace_back();
        for (std::sregex_iterator p(pts.begin(), pts.end(), pair); p != end; ++p)
            lines.back().push_back({std::stod((*p)[1]), std::stod((*p)[2])});
    }
    return lines;
}

TEST(PerPlotTest, CurvesOnALogScaleFromAPointOneToAHundredPercent) {
    const std::string svg = RenderPerPlot(TwoPorts());
    auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 3u);
    // Port 1, sorted by level: -92 (100 %), -90 (10 %), -88 (0: on the floor).
    double top = lines[0][0].second, ten = lines[0][1].second, floor = lines[0][2].second;
    EXPECT_LT(lines[0][0].first, lines[0][1].first);
    EXPECT_LT(top, ten);
    EXPECT_LT(ten, floor);
    // Three decades: 10 % sits two thirds of the way down from 100 %.
    EXPECT_NEAR((ten - top) / (floor - top), 1.0 / 3.0, 0.01);
    // Port 2 at 1 % is one decade above the floor.
    EXPECT_NEAR(lines[1][1].second, floor - (floor - top) / 3.0, 0.2);
}

TEST(PerPlotTest, LimitLineSensitivityMarksAndLabels) {
    const std::string svg = RenderPerPlot(TwoPorts());
    auto lines = Polylines(svg);
    const double tenY = lines[0][1].second, tenX = lines[0][1].first;
    // The dashed limit line runs across at the height of 10 %.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m,
                                  std::regex("<line x1=\"[0-9.]+\" y1=\"([0-9.]+)\" x2=\"[0-9.]+\" "
                                             "y2=\"[0-9.]+\" stroke=\"#C00000\"")));
    EXPECT_NEAR(std::stod(m[1]), tenY, 0.1);
    // Port 1 crosses at its -90 dBm step: the mark's diamond starts 7 px
    // above that point.
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("<path d=\"M ([0-9.]+) ([0-9.]+) l 7 7")));
    EXPECT_NEAR(std::stod(m[1]), tenX, 0.1);
    EXPECT_NEAR(std::stod(m[2]), tenY - 7, 0.1);
    EXPECT_NE(svg.find("Port 1: -90.0 dBm"), std::string::npos);
    EXPECT_NE(svg.find("Port 2: -88.7 dBm"), std::string::npos);
    EXPECT_NE(svg.find("Level at the DUT port (dBm)"), std::string::npos);
    EXPECT_NE(svg.find("PER &lt;ports&gt; &amp; limit"), std::string::npos);
    EXPECT_EQ(svg.find("<ports>"), std::string::npos);
}

TEST(PerPlotTest, PortsWithoutACrossingSayWhy) {
    PlotContent content = TwoPorts();
    content.curves[0].sensitivity.kind = Sensitivity::Kind::NotReached;
    content.curves[1].sensitivity.kind = Sensitivity::Kind::BelowRange;
    const std::string svg = RenderPerPlot(content);
    EXPECT_NE(svg.find("Port 1: not reached"), std::string::npos);
    EXPECT_NE(svg.find("Port 2: below range"), std::string::npos);
    EXPECT_EQ(std::regex_search(svg, std::regex("<path d=\"M [0-9.]+ [0-9.]+ l 7 7 l -7 7 l -7 -7 "
                                                "z\" fill=\"#(0072B2|D55E00)\"")),
              false);
}

}  // namespace
}  // namespace bench_tool
