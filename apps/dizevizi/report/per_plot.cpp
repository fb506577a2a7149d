/*
 * Draws packet error rate curves as SVG text. RenderPerPlot derives the level axis from the
 * content, builds a Canvas on it and lets the drawing functions append elements to the canvas's
 * one string. SVG paints in document order, so the sequence of calls decides what covers what:
 * grid, limit line, curves, sensitivity marks, then the legend. The horizontal scale follows the
 * data while the vertical one is fixed, and a curve's index picks its colour in the plot and in
 * the legend alike.
 */
#include "report/per_plot.h"

#include <algorithm>
#include <cmath>

#include "report/text_format.h"

namespace bench_tool {

namespace {

// Canvas and plot area, px.
constexpr double kWidth = 880, kHeight = 540;
// The plot area is 570 px wide and 396 px high, which gives each of the three decades 132 px. The
// legend starts 22 px to the right of it.
constexpr double kLeft = 80, kRight = 650, kTop = 72, kBottom = 468;
constexpr double kLegendX = 672;
// Log axis: 0.1 % .. 100 %.
constexpr double kLogLow = -1.0, kLogHigh = 2.0;

// One colour per curve, in curve order (colour-blind safe).
const char* CurveColour(size_t index) {
    static const char* const colours[8] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                           "#E69F00", "#56B4E9", "#000000", "#F0E442"};
    // Colours repeat after eight curves: index 8 gets the colour of index 0.
    return colours[index % 8];
}

// "Port 1, 6 Mb/s" (the rate left out where it is not known).
std::string CurveLabel(const PortCurve& curve) {
    if (curve.rateMbps > 0.0) return TextFormat("Port %d, %g Mb/s", curve.port, curve.rateMbps);
    return TextFormat("Port %d", curve.port);
}

struct Axis {
    double low, high, tick;
};

// Finds the span of all finite levels, found sensitivities included, and rounds it outwards to
// whole ticks, so that each of them lies inside the plot.
Axis LevelAxis(const PlotContent& content) {
    double lo = 0.0, hi = 0.0;
    bool any = false;
    auto take = [&](double v) {
        // A NaN or an infinity would spoil the minimum and maximum and with them every X position.
        if (!std::isfinite(v)) return;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (const PortCurve& c : content.curves) {
        for (const CurvePoint& p : c.points) take(p.levelDbm);
        if (c.sensitivity.kind == Sensitivity::Kind::Found) take(c.sensitivity.levelDbm);
    }
    // With no finite level at all, the plot still gets an axis, -100 to -60 with a tick of 5.
    if (!any) lo = -100.0, hi = -60.0;
    // A single level has no width; -90 becomes -91 to -89, which keeps the division in Canvas::X
    // away from zero.
    if (hi - lo < 1.0) lo -= 1.0, hi += 1.0;
    const double ticks[] = {0.5, 1, 2, 5, 10, 20, 50};
    double tick = ticks[6];
    // Takes the smallest tick that gives at most 14 intervals. For -97.3 to -62.1 the span is
    // 35.2: a tick of 2 gives 17.6, a tick of 5 gives 7.04, so 5 is taken and the axis runs from
    // -100 to -60. Spans above 700 keep the tick of 50.
    for (double t : ticks)
        if ((hi - lo) / t <= 14.0) {
            tick = t;
            break;
        }
    return {std::floor(lo / tick) * tick, std::ceil(hi / tick) * tick, tick};
}

// Collects the SVG elements, one per line, and turns levels and error rates into pixels. Styles go
// in as they are, so they must be valid attributes; only the content given to Text is escaped.
class Canvas {
public:
    explicit Canvas(const Axis& x) : x_(x) {}
    double X(double level) const {
        return kLeft + (level - x_.low) / (x_.high - x_.low) * (kRight - kLeft);
    }
    static double Y(double perPercent) {
        // Clamping keeps the logarithm defined: 0 % is treated as 0.1 % and lands on the bottom
        // edge. For 10 % v is 1, two of the three decades up, so y = 468 - 2/3 * 396 = 204.
        double v = std::log10(std::clamp(perPercent, kPlotFloorPercent, 100.0));
        return kBottom - (v - kLogLow) / (kLogHigh - kLogLow) * (kBottom - kTop);
    }
    void Add(const std::string& element) { svg_ += element + "\n"; }
    void Line(double x1, double y1, double x2, double y2, const char* style) {
        Add(TextFormat("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" %s/>", x1, y1, x2, y2,
                       style));
    }
    void Text(double x, double y, const char* style, const std::string& text) {
        // Only the opening tag passes through TextFormat; a long title is appended whole instead
        // of being cut at the buffer's end.
        Add(TextFormat("<text x=\"%.1f\" y=\"%.1f\" %s>", x, y, style) + XmlEscape(text) +
            "</text>");
    }
    const std::string& svg() const { return svg_; }

private:
    Axis x_;
    std::string svg_;
};

void DrawGridAndAxes(Canvas& c, const Axis& x) {
    // The small tolerance keeps the last grid line when repeated addition of the tick ends
    // slightly above the upper bound.
    for (double v = x.low; v <= x.high + 1e-9; v += x.tick) {
        c.Line(c.X(v), kTop, c.X(v), kBottom, "stroke=\"#e4e4e4\"");
        c.Text(c.X(v), kBottom + 20, "text-anchor=\"middle\"", TextFormat("%g", v));
    }
    // Faint lines at 2 to 9 times 0.1, 1 and 10 %; the decades themselves are drawn afterwards, in
    // a darker grey.
    for (int decade = -1; decade < 2; ++decade)
        for (int m = 2; m <= 9; ++m) {
            double y = Canvas::Y(m * std::pow(10.0, decade));
            c.Line(kLeft, y, kRight, y, "stroke=\"#f0f0f0\"");
        }
    const char* labels[] = {"0.1 %", "1 %", "10 %", "100 %"};
    for (int decade = -1; decade <= 2; ++decade) {
        double y = Canvas::Y(std::pow(10.0, decade));
        c.Line(kLeft, y, kRight, y, "stroke=\"#c8c8c8\"");
        // Decades start at -1, hence the shift by one into the labels: decade -1 takes "0.1 %".
        c.Text(kLeft - 8, y + 5, "text-anchor=\"end\"", labels[decade + 1]);
    }
    c.Add(
        TextFormat("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                   "stroke=\"#333\"/>",
                   kLeft, kTop, kRight - kLeft, kBottom - kTop));
    c.Text((kLeft + kRight) / 2, kBottom + 46, "text-anchor=\"middle\" font-size=\"15\"",
           "Level at the DUT port (dBm)");
    c.Add(
        TextFormat("<text transform=\"translate(24 %.1f) rotate(-90)\" text-anchor=\"middle\" "
                   "font-size=\"15\">Packet error rate (log scale)</text>",
                   (kTop + kBottom) / 2));
}

void DrawCurve(Canvas& c, const PortCurve& curve, const char* colour) {
    // Sorted in a copy, so the line runs from left to right whatever order the steps were measured
    // in; points of equal level keep their order.
    std::vector<CurvePoint> pts = curve.points;
    std::stable_sort(pts.begin(), pts.end(), [](const CurvePoint& a, const CurvePoint& b) {
        return a.levelDbm < b.levelDbm;
    });
    // Joined outside TextFormat, since its buffer would cut the list: at about 12 characters a
    // point it would be full after some 85 points.
    std::string path;
    for (const CurvePoint& p : pts)
        path += TextFormat("%.1f,%.1f ", c.X(p.levelDbm), Canvas::Y(p.perPercent));
    c.Add(TextFormat("<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2.2\" "
                     "stroke-linejoin=\"round\" points=\"",
                     colour) +
          path + "\"/>");
    for (const CurvePoint& p : pts) {
        // A hollow circle tells that the true value lies below the place where it is drawn, as
        // with 0.04 % shown at 0.1 %.
        bool floor = p.perPercent < kPlotFloorPercent;
        c.Add(
            TextFormat("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.4\" fill=\"%s\" stroke=\"%s\" "
                       "stroke-width=\"1.5\"/>",
                       c.X(p.levelDbm), Canvas::Y(p.perPercent), floor ? "white" : colour, colour));
    }
}

void DrawSensitivity(Canvas& c, const PortCurve& curve, double limit, const char* colour) {
    // The level is used only for a found sensitivity; other kinds appear just as text in the
    // legend.
    if (curve.sensitivity.kind != Sensitivity::Kind::Found) return;
    double x = c.X(curve.sensitivity.levelDbm), y = Canvas::Y(limit);
    c.Line(
        x, y, x, kBottom,
        TextFormat("stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"", colour).c_str());
    // Starts at the top corner, 7 px above the crossing, and goes round in steps of 7 px, so the
    // diamond is centred on the limit line.
    c.Add(
        TextFormat("<path d=\"M %.1f %.1f l 7 7 l -7 7 l -7 -7 z\" fill=\"%s\" stroke=\"#222\" "
                   "stroke-width=\"1.2\"/>",
                   x, y - 7, colour));
}

std::string SensitivityLabel(const Sensitivity& s) {
    if (s.kind == Sensitivity::Kind::Found) return TextFormat("%.1f dBm", s.levelDbm);
    return SensitivityKindText(s.kind);
}

void DrawLegend(Canvas& c, const PlotContent& content) {
    // The running baseline of the legend: each entry draws at y and then moves it down, so entries
    // can be added without fixed positions.
    double y = kTop + 4;
    c.Text(kLegendX, y + 10, "font-weight=\"bold\"", "Sensitivity");
    y += 30;
    // The hollow circle is explained only when at least one curve has such a point.
    bool anyFloor = false;
    for (size_t i = 0; i < content.curves.size(); ++i) {
        const PortCurve& curve = content.curves[i];
        const char* colour = CurveColour(i);
        c.Line(kLegendX, y, kLegendX + 26, y,
               TextFormat("stroke=\"%s\" stroke-width=\"2.2\"", colour).c_str());
        c.Add(TextFormat("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.4\" fill=\"%s\"/>", kLegendX + 13,
                         y, colour));
        c.Text(kLegendX + 34, y + 5, "",
               CurveLabel(curve) + ": " + SensitivityLabel(curve.sensitivity));
        for (const CurvePoint& p : curve.points) anyFloor |= p.perPercent < kPlotFloorPercent;
        y += 26;
    }
    y += 6;
    c.Line(kLegendX, y, kLegendX + 26, y,
           "stroke=\"#C00000\" stroke-width=\"1.6\" stroke-dasharray=\"7 4\"");
    c.Text(kLegendX + 34, y + 5, "", TextFormat("PER limit %g %%", content.limitPercent));
    y += 26;
    c.Add(
        TextFormat("<path d=\"M %.1f %.1f l 7 7 l -7 7 l -7 -7 z\" fill=\"#999\" "
                   "stroke=\"#222\" stroke-width=\"1.2\"/>",
                   kLegendX + 13, y - 7));
    c.Text(kLegendX + 34, y + 5, "", "crossing of the limit");
    if (anyFloor) {
        y += 26;
        c.Add(
            TextFormat("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.4\" fill=\"white\" "
                       "stroke=\"#555\" stroke-width=\"1.5\"/>",
                       kLegendX + 13, y));
        c.Text(kLegendX + 34, y + 5, "", "PER below 0.1 % (or 0)");
    }
}

}  // namespace

std::string RenderPerPlot(const PlotContent& content) {
    const Axis x = LevelAxis(content);
    Canvas c(x);
    c.Add(
        TextFormat("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
                   "viewBox=\"0 0 %.0f %.0f\" font-family=\"DejaVu Sans, Arial, sans-serif\" "
                   "font-size=\"13\">",
                   kWidth, kHeight, kWidth, kHeight));
    c.Add("<rect width=\"100%\" height=\"100%\" fill=\"white\"/>");
    c.Text(kLeft, 32, "font-size=\"19\" font-weight=\"bold\"", content.title);
    c.Text(kLeft, 54, "font-size=\"13\" fill=\"#555\"", content.subtitle);
    DrawGridAndAxes(c, x);
    // Uses the same clamped scale as the curves, so a limit outside 0.1 to 100 % is drawn on the
    // edge.
    double limitY = Canvas::Y(content.limitPercent);
    c.Line(kLeft, limitY, kRight, limitY,
           "stroke=\"#C00000\" stroke-width=\"1.6\" stroke-dasharray=\"7 4\"");
    for (size_t i = 0; i < content.curves.size(); ++i)
        DrawCurve(c, content.curves[i], CurveColour(i));
    // A second pass over the curves, so that no later curve covers the mark of an earlier one.
    for (size_t i = 0; i < content.curves.size(); ++i)
        DrawSensitivity(c, content.curves[i], content.limitPercent, CurveColour(i));
    DrawLegend(c, content);
    c.Add("</svg>");
    return c.svg();
}

}  // namespace bench_tool
