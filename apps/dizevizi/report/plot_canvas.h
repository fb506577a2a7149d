// What the tool's SVG plots share: a canvas that collects elements, the
// PER axis on a log scale (0.1 % to 100 %) and the look of a curve (a
// colour per DUT port, a line style and marker per waveform segment), so
// that curves stay apart in print and for readers who do not tell the
// colours apart.
#pragma once

#include <string>

namespace bench_tool {

// Lowest PER the plots show, percent: lower values (0 included) sit on the
// bottom edge as open markers.
constexpr double kPlotFloorPercent = 0.1;

// The plot area inside the canvas, px.
struct PlotArea {
    double left, right, top, bottom;
};

class SvgCanvas {
public:
    // Opens the document with a white background, the title and subtitle.
    SvgCanvas(double width, double height, const std::string& title, const std::string& subtitle);
    void Add(const std::string& element);
    void Line(double x1, double y1, double x2, double y2, const std::string& style);
    void Text(double x, double y, const std::string& style, const std::string& text);
    // A point marker: 0 circle, 1 square, 2 triangle, 3 diamond; an open one
    // is filled white.
    void Marker(int shape, double x, double y, const char* colour, bool open);
    // Grows the canvas to hold what was drawn down to `bottom`.
    void HoldDownTo(double bottom);
    // The document, closed.
    std::string Finished() const;

private:
    double width_, height_;
    std::string svg_;
};

// Height of a PER (clamped to the plotted range) in the area.
double PerY(const PlotArea& area, double perPercent);

// The decades and their minor lines across the area, the labels on the left
// and the axis name.
void DrawPerAxis(SvgCanvas& c, const PlotArea& area);

// The frame around the area.
void DrawFrame(SvgCanvas& c, const PlotArea& area);

// The colour of a DUT port (1..4; colour-blind safe).
const char* PortColour(int port);

// The SVG dash pattern of the n-th line style ("" for solid); styles repeat
// after four.
const char* LineDash(size_t style);

// A stroke attribute set: colour, width and the dash of `style`.
std::string Stroke(const char* colour, double width, size_t style);

}  // namespace bench_tool
