#include "report/svg_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "xml_escape.h"

namespace line {

namespace {

constexpr double kWidth = 420.0, kHeight = 180.0;
constexpr double kLeft = 44.0, kRight = 10.0, kTop = 10.0, kBottom = 30.0;

double PlotX(double v, double low, double high) {
    return kLeft + (high > low ? (v - low) / (high - low) : 0.5) * (kWidth - kLeft - kRight);
}

double PlotY(double v, double low, double high) {
    return kHeight - kBottom -
           (high > low ? (v - low) / (high - low) : 0.5) * (kHeight - kTop - kBottom);
}

std::string Frame(const std::string& body, double xLow, double xHigh, double yLow, double yHigh,
                  const std::string& xLabel, const std::string& yLabel, const char* yFormat) {
    std::string svg = Format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
        "viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"10\">",
        kWidth, kHeight, kWidth, kHeight);
    svg += Format(
        "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" height=\"%.1f\" fill=\"#fafafa\" "
        "stroke=\"#999\"/>",
        kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
    svg += body;
    svg += Format("<text x=\"%.1f\" y=\"%.1f\">%g</text>", kLeft, kHeight - kBottom + 12,
                  std::round(xLow * 10.0) / 10.0);
    svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"end\">%g</text>", kWidth - kRight,
                  kHeight - kBottom + 12, std::round(xHigh * 10.0) / 10.0);
    svg += Format("<text x=\"%.1f\" y=\"%.1f\" text-anchor=\"middle\">%s</text>",
                  (kLeft + kWidth - kRight) / 2, kHeight - 4, Escape(xLabel).c_str());
    svg += "<text x=\"2\" y=\"" + Format("%.1f", kTop + 8) + "\">" + Format(yFormat, yHigh) +
           "</text>";
    svg += "<text x=\"2\" y=\"" + Format("%.1f", kHeight - kBottom) + "\">" +
           Format(yFormat, yLow) + "</text>";
    if (!yLabel.empty())
        svg += Format(
            "<text x=\"10\" y=\"%.1f\" transform=\"rotate(-90 10 %.1f)\" "
            "text-anchor=\"middle\">%s</text>",
            kHeight / 2, kHeight / 2, Escape(yLabel).c_str());
    return svg + "</svg>";
}

}  // namespace

std::string Escape(const std::string& text) {
    return ::text::XmlEscape(text);
}

std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}

std::string HistogramSvg(const std::vector<int>& counts, double low, double high,
                         const std::vector<Marker>& markers, const std::string& xLabel) {
    const int most =
        counts.empty() ? 1 : std::max(1, *std::max_element(counts.begin(), counts.end()));
    std::string body;
    const double bin = counts.empty() ? 0.0 : (high - low) / static_cast<double>(counts.size());
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i] == 0) continue;
        const double x0 = PlotX(low + bin * static_cast<double>(i), low, high);
        const double x1 = PlotX(low + bin * static_cast<double>(i + 1), low, high);
        const double y = PlotY(counts[i], 0, most);
        body += Format(
            "<rect class=\"bar\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" "
            "fill=\"#4a7ab5\"/>",
            x0, y, std::max(0.5, x1 - x0 - 0.5), kHeight - kBottom - y);
    }
    for (const Marker& m : markers) {
        if (!(m.x >= low && m.x <= high)) continue;
        const double x = PlotX(m.x, low, high);
        body += Format(
            "<line class=\"marker\" x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" "
            "stroke=\"%s\" stroke-width=\"1.5\"/>",
            x, kTop, x, kHeight - kBottom, m.colour.c_str());
        body +=
            Format("<text x=\"%.2f\" y=\"%.1f\" fill=\"%s\">", x + 2, kTop + 10, m.colour.c_str()) +
            Escape(m.label) + "</text>";
    }
    return Frame(body, low, high, 0, most, xLabel, "DUTs", "%.0f");
}

std::string TrendSvg(const std::vector<TrendPoint>& points, double reference,
                     const std::vector<double>& alarmsAt, const std::string& yLabel) {
    double xHigh = 1.0, yLow = reference - 1.0, yHigh = reference + 1.0;
    for (const TrendPoint& p : points) {
        xHigh = std::max(xHigh, p.x);
        yLow = std::min(yLow, p.y);
        yHigh = std::max(yHigh, p.y);
    }
    std::string body;
    for (double a : alarmsAt) {
        const double x = PlotX(a, 0, xHigh);
        body += Format(
            "<line class=\"alarm\" x1=\"%.2f\" y1=\"%.1f\" x2=\"%.2f\" y2=\"%.1f\" "
            "stroke=\"#c0392b\" stroke-width=\"2\"/>",
            x, kTop, x, kHeight - kBottom);
    }
    body += Format(
        "<line x1=\"%.1f\" y1=\"%.2f\" x2=\"%.1f\" y2=\"%.2f\" stroke=\"#777\" "
        "stroke-dasharray=\"4 3\"/>",
        kLeft, PlotY(reference, yLow, yHigh), kWidth - kRight, PlotY(reference, yLow, yHigh));
    std::string path;
    for (const TrendPoint& p : points)
        path += Format("%s%.2f,%.2f", path.empty() ? "" : " ", PlotX(p.x, 0, xHigh),
                       PlotY(p.y, yLow, yHigh));
    body +=
        "<polyline class=\"trend\" fill=\"none\" stroke=\"#2c3e50\" stroke-width=\"1.2\" "
        "points=\"" +
        path + "\"/>";
    return Frame(body, 0, xHigh, yLow, yHigh, "DUT on this station port", yLabel, "%.1f");
}

}  // namespace line
