// The line report's two charts as inline SVG: a histogram of values with
// marker lines (limit, mean), and a trend of values over DUTs with a
// reference line and marks at alarms. Texts are formatted into bounded
// buffers; labels are escaped.
#pragma once

#include <string>
#include <vector>

namespace line {

// Text safe inside HTML and SVG.
std::string Escape(const std::string& text);

// printf into a bounded buffer.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

struct Marker {
    double x = 0.0;
    std::string label;
    std::string colour;
};

// Bars of `counts` over [low, high], with vertical markers.
std::string HistogramSvg(const std::vector<int>& counts, double low, double high,
                         const std::vector<Marker>& markers, const std::string& xLabel);

struct TrendPoint {
    double x = 0.0;  // DUT count
    double y = 0.0;  // mean of the DUTs binned here
};

// A line of the points, a dashed reference at `reference` and a red mark
// at each alarm's DUT count.
std::string TrendSvg(const std::vector<TrendPoint>& points, double reference,
                     const std::vector<double>& alarmsAt, const std::string& yLabel);

}  // namespace line
