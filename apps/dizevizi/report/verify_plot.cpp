/*
 * Draws a verify run as one column per measurement on the shared PER axis, with a legend to the
 * right. The axis and frame are drawn first, the columns over them and the legend last. The legend
 * has no fixed length and may enlarge the canvas, so it must be complete before the document is
 * closed.
 */
#include "report/verify_plot.h"

#include <set>

#include "report/plot_canvas.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

constexpr double kWidth = 880, kHeight = 560;
// The 120 px below the area hold the four text rows under each column, the last of which sits at
// 440 + 18 + 48 = 506.
constexpr PlotArea kArea{80, 560, 72, 440};
constexpr double kLegendX = 584;
constexpr const char* kGood = "#1A7F37";
constexpr const char* kBad = "#C00000";

const char* DecisionColour(const std::string& decision) {
    if (decision == "pass") return kGood;
    if (decision == "fail") return kBad;
    return "#555";
}

void DrawColumn(SvgCanvas& c, const VerifyColumn& col, double left, double width, int shape) {
    // The band takes 60 % of the column but at most 80 px: four columns of 120 px give a half
    // width of 36, while a single one of 480 px is capped at 40.
    const double cx = left + width / 2, half = std::min(width * 0.3, 40.0);
    const double good = PerY(kArea, col.goodPercent), bad = PerY(kArea, col.badPercent);
    // Pixel heights grow downwards, so the bad bound is the upper edge and the rectangle starts
    // there. Bounds of 10 % and 15 % lie at 194.7 and 173.1, a height of 21.6. The bad bound must
    // not be below the good one, or the height turns negative.
    c.Add(
        TextFormat("<rect class=\"between\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" "
                   "height=\"%.1f\" fill=\"#e8e8e8\"/>",
                   cx - half, bad, 2 * half, good - bad));
    c.Line(cx - half, good, cx + half, good,
           TextFormat("class=\"good\" stroke=\"%s\" stroke-width=\"3\"", kGood));
    c.Line(cx - half, bad, cx + half, bad,
           TextFormat("class=\"bad\" stroke=\"%s\" stroke-width=\"3\"", kBad));
    // Without a counted packet there is no PER and no marker. It is drawn after the band and
    // bounds so that it stays visible on them.
    if (col.perPercent)
        c.Marker(shape, cx, PerY(kArea, *col.perPercent), PortColour(col.port),
                 *col.perPercent < kPlotFloorPercent);
    const double y = kArea.bottom + 18;
    const char* middle = "text-anchor=\"middle\"";
    c.Text(cx, y, middle, TextFormat("Port %d", col.port));
    c.Text(cx, y + 16, middle,
           col.rateMbps > 0.0 ? TextFormat("%g Mb/s", col.rateMbps)
                              : TextFormat("segment %d", col.segment));
    c.Text(cx, y + 32, std::string(middle) + " fill=\"#555\"",
           TextFormat("%lld/%lld", static_cast<long long>(col.errors),
                      static_cast<long long>(col.packets)));
    c.Text(cx, y + 48,
           TextFormat("%s font-weight=\"bold\" fill=\"%s\"", middle, DecisionColour(col.decision)),
           col.decision);
}

void DrawLegend(SvgCanvas& c, const VerifyPlotContent& content) {
    double y = kArea.top + 4;
    // Writes the label at the current height and then moves down, so each sample has to be drawn
    // before its row call.
    auto row = [&](const std::string& text) {
        c.Text(kLegendX + 34, y + 5, "", text);
        y += 22;
    };
    c.Text(kLegendX, y + 5, "font-weight=\"bold\"", TextFormat("PER at %g dBm", content.limitDbm));
    y += 22;
    c.Text(kLegendX, y + 5, "fill=\"#555\"", "colour: port; marker: rate");
    y += 26;
    c.Marker(0, kLegendX + 13, y, "#555", false);
    row("PER measured there");
    c.Marker(0, kLegendX + 13, y, "#555", true);
    row("no packet lost");
    c.Line(kLegendX, y, kLegendX + 26, y, TextFormat("stroke=\"%s\" stroke-width=\"3\"", kGood));
    row("good bound: the PER limit");
    c.Line(kLegendX, y, kLegendX + 26, y, TextFormat("stroke=\"%s\" stroke-width=\"3\"", kBad));
    row("bad bound: a DUT that fails");
    c.Add(TextFormat("<rect x=\"%.1f\" y=\"%.1f\" width=\"26\" height=\"12\" fill=\"#e8e8e8\"/>",
                     kLegendX, y - 6));
    row("between: either decision");
    y += 8;
    for (const char* line : {"Below each port: packets lost", "of those counted, and the",
                             "decision of the sequential test."}) {
        c.Text(kLegendX, y + 5, "fill=\"#555\"", line);
        y += 18;
    }
    // Where the ports received another level than the one tested.
    std::set<std::string> received;
    for (const VerifyColumn& col : content.columns)
        if (col.receivedDbm)
            received.insert(TextFormat("port %d received %.2f dBm", col.port, *col.receivedDbm));
    if (!received.empty()) y += 8;
    for (const std::string& line : received) {
        c.Text(kLegendX, y + 5, "fill=\"#555\"", line);
        y += 18;
    }
    // Without received levels y ends at 296, so the canvas grows only from 14 such lines on.
    c.HoldDownTo(y + 8);
}

}  // namespace

std::string RenderVerifyPlot(const VerifyPlotContent& content) {
    SvgCanvas c(kWidth, kHeight, content.title, content.subtitle);
    DrawPerAxis(c, kArea);
    DrawFrame(c, kArea);
    std::set<int> segments;
    for (const VerifyColumn& col : content.columns) segments.insert(col.segment);
    // Counting at least one column avoids a division by zero for an empty run.
    const double width = (kArea.right - kArea.left) /
                         static_cast<double>(std::max<size_t>(content.columns.size(), 1));
    for (size_t i = 0; i < content.columns.size(); ++i) {
        const VerifyColumn& col = content.columns[i];
        // The marker is the segment's rank among those present, not its number: segments 0, 2 and
        // 5 get shapes 0, 1 and 2.
        const int shape =
            static_cast<int>(std::distance(segments.begin(), segments.find(col.segment)));
        DrawColumn(c, col, kArea.left + width * static_cast<double>(i), width, shape);
    }
    DrawLegend(c, content);
    return c.Finished();
}

}  // namespace bench_tool
