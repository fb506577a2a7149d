/*
 * Builds an SVG plot as text. The drawing calls append elements to one string, and Finished wraps
 * that string in the root element with the size reached by then. Later elements paint over earlier
 * ones, so the order of the calls is the stacking order. Grid lines and data points both take
 * their height from PerY, which keeps the points true to the axis.
 */
#include "report/plot_canvas.h"

#include <algorithm>
#include <cmath>

#include "report/text_format.h"

namespace bench_tool {

namespace {

// The low end has to stay the log10 of kPlotFloorPercent: PerY clamps to that floor and scales by
// these two, so changing one alone would move the floor off the bottom edge.
constexpr double kLogLow = -1.0, kLogHigh = 2.0;  // log10 of 0.1 % and 100 %

}  // namespace

SvgCanvas::SvgCanvas(double width, double height, const std::string& title,
                     const std::string& subtitle)
    : width_(width), height_(height) {
    Text(80, 32, "font-size=\"19\" font-weight=\"bold\"", title);
    Text(80, 54, "font-size=\"13\" fill=\"#555\"", subtitle);
}

void SvgCanvas::Add(const std::string& element) {
    svg_ += element + "\n";
}

void SvgCanvas::Line(double x1, double y1, double x2, double y2, const std::string& style) {
    Add(TextFormat("<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" %s/>", x1, y1, x2, y2,
                   style.c_str()));
}

// Only the text itself is escaped, while the style goes in as markup. The text is joined on
// outside TextFormat, so its length is not bound by the format buffer.
void SvgCanvas::Text(double x, double y, const std::string& style, const std::string& text) {
    Add(TextFormat("<text x=\"%.1f\" y=\"%.1f\" %s>", x, y, style.c_str()) + XmlEscape(text) +
        "</text>");
}

void SvgCanvas::Marker(int shape, double x, double y, const char* colour, bool open) {
    const char* fill = open ? "white" : colour;
    const std::string paint =
        TextFormat("fill=\"%s\" stroke=\"%s\" stroke-width=\"1.5\"", fill, colour);
    switch (shape % 4) {
        case 0:
            Add(TextFormat("<circle cx=\"%.1f\" cy=\"%.1f\" r=\"3.4\" %s/>", x, y, paint.c_str()));
            break;
        case 1:
            Add(TextFormat("<rect x=\"%.1f\" y=\"%.1f\" width=\"6.4\" height=\"6.4\" %s/>", x - 3.2,
                           y - 3.2, paint.c_str()));
            break;
        case 2:
            Add(TextFormat("<path d=\"M %.1f %.1f l 4 7 l -8 0 z\" %s/>", x, y - 4.2,
                           paint.c_str()));
            break;
        default:
            Add(TextFormat("<path d=\"M %.1f %.1f l 4 4 l -4 4 l -4 -4 z\" %s/>", x, y - 4,
                           paint.c_str()));
    }
}

// The height only grows, and it is rounded up because Finished prints it without decimals.
void SvgCanvas::HoldDownTo(double bottom) {
    height_ = std::max(height_, std::ceil(bottom));
}

std::string SvgCanvas::Finished() const {
    return TextFormat(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
               "viewBox=\"0 0 %.0f %.0f\" font-family=\"DejaVu Sans, Arial, sans-serif\" "
               "font-size=\"13\">\n",
               width_, height_, width_, height_) +
           "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n" + svg_ + "</svg>\n";
}

// The clamp also keeps 0 % away from log10, which would give minus infinity. Example: 10 % has log
// 1, which is (1 + 1) / 3 of the way up, so an area from 72 to 440 puts it at 440 - 245.3 = 194.7.
double PerY(const PlotArea& area, double perPercent) {
    const double v = std::log10(std::clamp(perPercent, kPlotFloorPercent, 100.0));
    return area.bottom - (v - kLogLow) / (kLogHigh - kLogLow) * (area.bottom - area.top);
}

void DrawPerAxis(SvgCanvas& c, const PlotArea& area) {
    // The minor lines come first so that the darker decade lines lie on top; decade -1 gives 0.2
    // to 0.9 %.
    for (int decade = -1; decade < 2; ++decade)
        for (int m = 2; m <= 9; ++m) {
            const double y = PerY(area, m * std::pow(10.0, decade));
            c.Line(area.left, y, area.right, y, "stroke=\"#f0f0f0\"");
        }
    const char* labels[] = {"0.1 %", "1 %", "10 %", "100 %"};
    for (int decade = -1; decade <= 2; ++decade) {
        const double y = PerY(area, std::pow(10.0, decade));
        c.Line(area.left, y, area.right, y, "stroke=\"#c8c8c8\"");
        c.Text(area.left - 8, y + 5, "text-anchor=\"end\"", labels[decade + 1]);
    }
    c.Add(
        TextFormat("<text transform=\"translate(24 %.1f) rotate(-90)\" text-anchor=\"middle\" "
                   "font-size=\"15\">Packet error rate (log scale)</text>",
                   (area.top + area.bottom) / 2));
}

void DrawFrame(SvgCanvas& c, const PlotArea& area) {
    c.Add(
        TextFormat("<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"none\" "
                   "stroke=\"#333\"/>",
                   area.left, area.top, area.right - area.left, area.bottom - area.top));
}

// Ports below 1 take the first colour, and port 5 repeats that of port 1.
const char* PortColour(int port) {
    static const char* const colours[4] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7"};
    return colours[static_cast<size_t>(std::max(port, 1) - 1) % 4];
}

const char* LineDash(size_t style) {
    static const char* const dashes[4] = {"", "9 5", "2 4", "12 4 2 4"};
    return dashes[style % 4];
}

std::string Stroke(const char* colour, double width, size_t style) {
    std::string s = TextFormat("stroke=\"%s\" stroke-width=\"%.1f\"", colour, width);
    if (*LineDash(style) != '\0') s += TextFormat(" stroke-dasharray=\"%s\"", LineDash(style));
    return s;
}

}  // namespace bench_tool
