// The SVG plot: log PER axis from 0.1 % to 100 %, one curve per port, the
// limit line and the sensitivity marks where they belong.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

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
    content.curves = {PlotCurve{a, std::nullopt, "", std::nullopt},
                      PlotCurve{b, std::nullopt, "", std::nullopt}};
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

// The centres of the open (white) circles: steps below the plotted range.
std::vector<std::pair<double, double>> OpenMarkers(const std::string& svg) {
    std::vector<std::pair<double, double>> at;
    std::regex circle("<circle cx=\"([0-9.]+)\" cy=\"([0-9.]+)\" r=\"[0-9.]+\" fill=\"white\"");
    for (std::sregex_iterator it(svg.begin(), svg.end(), circle), end; it != end; ++it)
        at.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    return at;
}

TEST(PerPlotTest, CurvesOnALogScaleWithStepsBelowTheRangeLeftUnjoined) {
    const std::string svg = RenderPerPlot(TwoPorts());
    auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 2u);
    // Port 1, sorted by level: -92 (100 %), -90 (10 %) joined; -88 (0) is
    // a marker on the bottom edge, not a point of the line.
    ASSERT_EQ(lines[0].size(), 2u);
    const auto open = OpenMarkers(svg);  // the step's, then the legend's
    ASSERT_EQ(open.size(), 2u);
    double top = lines[0][0].second, ten = lines[0][1].second, floor = open[0].second;
    EXPECT_LT(lines[0][0].first, lines[0][1].first);
    EXPECT_LT(lines[0][1].first, open[0].first);
    EXPECT_LT(top, ten);
    EXPECT_LT(ten, floor);
    // Three decades: 10 % sits two thirds of the way down from 100 %.
    EXPECT_NEAR((ten - top) / (floor - top), 1.0 / 3.0, 0.01);
    // Port 2 at 1 % is one decade above the floor.
    EXPECT_NEAR(lines[1][1].second, floor - (floor - top) / 3.0, 0.2);
    for (const auto& line : lines)
        for (const auto& point : line) EXPECT_LT(point.second, floor - 1.0);
    EXPECT_NE(svg.find("PER below 0.1 % (or 0), not joined"), std::string::npos);
}

TEST(PerPlotTest, LimitLineSensitivityMarksAndLabels) {
    const std::string svg = RenderPerPlot(TwoPorts());
    auto lines = Polylines(svg);
    const double tenY = lines[0][1].second, tenX = lines[0][1].first;
    // The dashed limit line runs across at the height of 10 %.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(svg, m,
                                  std::regex("<line x1=\"[0-9.]+\" y1=\"([0-9.]+)\" x2=\"[0-9.]+\" "
                                             "y2=\"[0-9.]+\" class=\"per-limit\"")));
    EXPECT_NEAR(std::stod(m[1]), tenY, 0.1);
    // Port 1 crosses at its -90 dBm step: the mark's diamond starts 7 px
    // above that point.
    ASSERT_TRUE(std::regex_search(
        svg, m, std::regex("<path class=\"crossing\" d=\"M ([0-9.]+) ([0-9.]+) l 7 7")));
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
    content.curves[0].measured.sensitivity.kind = Sensitivity::Kind::NotReached;
    content.curves[1].measured.sensitivity.kind = Sensitivity::Kind::BelowRange;
    const std::string svg = RenderPerPlot(content);
    EXPECT_NE(svg.find("Port 1: not reached"), std::string::npos);
    EXPECT_NE(svg.find("Port 2: below range"), std::string::npos);
    EXPECT_EQ(
        std::regex_search(
            svg, std::regex("<path class=\"crossing\" d=\"M [0-9.]+ [0-9.]+ l 7 7 l -7 7 l -7 -7 "
                            "z\" fill=\"#(0072B2|D55E00)\"")),
        false);
}

TEST(PerPlotTest, EightCurvesDifferBeyondColourAndTheLegendSaysHow) {
    PlotContent content;
    for (int segment : {0, 5})
        for (int port = 1; port <= 4; ++port) {
            PortCurve c;
            c.port = port;
            c.segment = segment;
            c.rateMbps = segment == 0 ? 6 : 36;
            c.points = {{-80.0 - port - segment, 50}, {-78.0 - port - segment, 1}};
            content.curves.push_back({c, std::nullopt, "", std::nullopt});
        }
    const std::string svg = RenderPerPlot(content);
    std::set<std::string> colours, dashes, looks;
    std::regex curve(
        "class=\"curve\" fill=\"none\" stroke-linejoin=\"round\" stroke=\"(#[0-9A-F]+)\" "
        "stroke-width=\"[0-9.]+\"( stroke-dasharray=\"([0-9 ]+)\")?");
    for (std::sregex_iterator it(svg.begin(), svg.end(), curve), end; it != end; ++it) {
        colours.insert((*it)[1]);
        dashes.insert((*it)[3]);
        looks.insert((*it)[1].str() + "/" + (*it)[3].str());
    }
    EXPECT_EQ(colours.size(), 4u);  // one a port
    EXPECT_EQ(dashes.size(), 2u);   // one a rate
    EXPECT_EQ(looks.size(), 8u);
    EXPECT_NE(svg.find("colour: port; line and marker: rate"), std::string::npos);
    EXPECT_NE(svg.find("Port 4, 36 Mb/s"), std::string::npos);
}

TEST(PerPlotTest, TheSensitivityLimitIsDrawnAndEachCurveGivesItsVerdict) {
    PlotContent content = TwoPorts();
    content.curves[0].limitDbm = -89.0;
    content.curves[0].outcome = "fail";
    content.curves[1].limitDbm = -89.0;
    content.curves[1].outcome = "pass";
    const std::string svg = RenderPerPlot(content);
    // Port 2's line runs from -92 to -88 dBm: the limit sits three quarters along.
    const auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 2u);
    const double at92 = lines[1][0].first, at88 = lines[1][1].first;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        svg, m,
        std::regex("<line x1=\"([0-9.]+)\" y1=\"[0-9.]+\" x2=\"([0-9.]+)\" y2=\"[0-9.]+\" "
                   "class=\"level-limit\"")));
    EXPECT_EQ(m[1], m[2]);
    EXPECT_NEAR(std::stod(m[1]), at92 + 0.75 * (at88 - at92), 0.1);
    EXPECT_NE(svg.find("sensitivity limit -89 dBm"), std::string::npos);
    EXPECT_NE(svg.find("Port 1: -90.0 dBm, fail"), std::string::npos);
    EXPECT_NE(svg.find("Port 2: -88.7 dBm, pass"), std::string::npos);

    // A limit beyond every step still lies on the axis.
    content.curves[1].limitDbm = -99.0;
    const std::string wider = RenderPerPlot(content);
    ASSERT_TRUE(std::regex_search(
        wider, m,
        std::regex("<line x1=\"([0-9.]+)\" y1=\"[0-9.]+\" x2=\"[0-9.]+\" y2=\"[0-9.]+\" "
                   "class=\"level-limit\"")));
    EXPECT_GE(std::stod(m[1]), 80.0);
}

TEST(PerPlotTest, AFittedCurveIsItsWaterfallThroughTheRoundsWithItsInterval) {
    PlotContent content = TwoPorts();
    PlotCurve& fitted = content.curves[0];
    fitted.measured.points = {{-91, 60}, {-90.5, 20}, {-90, 11}, {-89.5, 4}};
    fitted.measured.sensitivity = {Sensitivity::Kind::Found, -90.1};
    fitted.fit = PlotFit{-90.1, 0.4, -90.4, -89.8};
    content.curves.resize(1);
    const std::string svg = RenderPerPlot(content);
    // No line joins the rounds: the fit is the curve, falling with the level.
    EXPECT_EQ(svg.find("class=\"curve\""), std::string::npos);
    const auto lines = Polylines(svg);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_GT(lines[0].size(), 20u);
    EXPECT_GT(lines[0].back().second, lines[0].front().second);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        svg, m,
        std::regex("<line x1=\"([0-9.]+)\" y1=\"([0-9.]+)\" x2=\"([0-9.]+)\" y2=\"[0-9.]+\" "
                   "class=\"interval\"")));
    const double low = std::stod(m[1]), y = std::stod(m[2]), high = std::stod(m[3]);
    std::smatch d;
    ASSERT_TRUE(
        std::regex_search(svg, d, std::regex("class=\"crossing\" d=\"M ([0-9.]+) ([0-9.]+)")));
    EXPECT_LT(low, std::stod(d[1]));
    EXPECT_GT(high, std::stod(d[1]));
    EXPECT_NEAR(std::stod(d[2]) + 7, y, 0.1);  // along the PER limit
    // The fit passes through the PER limit at the sensitivity.
    std::pair<double, double> nearest = lines[0].front();
    for (const auto& p : lines[0])
        if (std::fabs(p.first - std::stod(d[1])) < std::fabs(nearest.first - std::stod(d[1])))
            nearest = p;
    EXPECT_NEAR(nearest.second, y, 2.0);
    EXPECT_NE(svg.find("interval -90.40 to -89.80 dBm"), std::string::npos);
}

}  // namespace
}  // namespace bench_tool
