/*
 * Draws packet error rate against level as an SVG, one curve for each port and segment measured.
 * LevelAxis picks the range from all the content first, and LevelCanvas then turns levels into
 * pixels for every drawing function, so they agree on positions. RenderPerPlot sets the order:
 * grid and limits, then curves, then crossings, then the legend. Colour comes from the port and
 * line style from StyleOf, in the plot and the legend alike.
 */
#include "report/per_plot.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "report/text_format.h"

namespace bench_tool {

namespace {

// Canvas and plot area, px: the legend takes the right-hand side.
constexpr double kWidth = 980, kHeight = 560;
constexpr PlotArea kArea{80, 640, 72, 468};
constexpr double kLegendX = 662;
// Used for the plot and for the legend's samples, so the two stay alike.
constexpr const char* kPerLimitStroke =
    "stroke=\"#C00000\" stroke-width=\"1.6\" stroke-dasharray=\"7 4\"";
constexpr const char* kLevelLimitStroke = "stroke=\"#7A0000\" stroke-width=\"2.4\"";

// "Port 1, 6 Mb/s" (the rate left out where it is not known).
std::string CurveLabel(const PortCurve& curve) {
    // A rate of zero or less stands for one that is not known.
    if (curve.rateMbps > 0.0) return TextFormat("Port %d, %g Mb/s", curve.port, curve.rateMbps);
    return TextFormat("Port %d", curve.port);
}

// A range of levels in dBm; LevelAxis makes both ends multiples of the tick.
struct Axis {
    double low, high, tick;
};

Axis LevelAxis(const PlotContent& content) {
    double lo = 0.0, hi = 0.0;
    bool any = false;
    auto take = [&](double v) {
        // One infinite or NaN level would spoil the range for every curve.
        if (!std::isfinite(v)) return;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    };
    for (const PlotCurve& c : content.curves) {
        for (const CurvePoint& p : c.measured.points) take(p.levelDbm);
        if (c.measured.sensitivity.kind == Sensitivity::Kind::Found)
            take(c.measured.sensitivity.levelDbm);
        if (c.limitDbm) take(*c.limitDbm);
        if (c.fit) take(c.fit->lowDbm), take(c.fit->highDbm);
    }
    if (!any) lo = -100.0, hi = -60.0;
    // A single level would leave a range of zero, and LevelCanvas::X divides by the range. One
    // level at -90 gives -91 to -89.
    if (hi - lo < 1.0) lo -= 1.0, hi += 1.0;
    const double ticks[] = {0.5, 1, 2, 5, 10, 20, 50};
    // The widest tick stands when even it gives more than 14 steps.
    double tick = ticks[6];
    for (double t : ticks)
        if ((hi - lo) / t <= 14.0) {
            tick = t;
            break;
        }
    return {std::floor(lo / tick) * tick, std::ceil(hi / tick) * tick, tick};
}

// An SvgCanvas that also knows the level axis, so drawing functions can pass levels in dBm.
class LevelCanvas : public SvgCanvas {
public:
    LevelCanvas(const Axis& x, const PlotContent& content)
        : SvgCanvas(kWidth, kHeight, content.title, content.subtitle), x_(x) {}
    // Linear between the plot's edges: on an axis from -96 to -88, a level of -92 lands midway.
    // Levels outside the axis are not clamped, so callers keep to its range.
    double X(double level) const {
        return kArea.left + (level - x_.low) / (x_.high - x_.low) * (kArea.right - kArea.left);
    }

private:
    Axis x_;
};

void DrawLevelAxis(LevelCanvas& c, const Axis& x) {
    // The small allowance keeps the last grid line should the summed ticks end a hair above the
    // upper end.
    for (double v = x.low; v <= x.high + 1e-9; v += x.tick) {
        c.Line(c.X(v), kArea.top, c.X(v), kArea.bottom, "stroke=\"#e4e4e4\"");
        c.Text(c.X(v), kArea.bottom + 20, "text-anchor=\"middle\"", TextFormat("%g", v));
    }
    c.Text((kArea.left + kArea.right) / 2, kArea.bottom + 46,
           "text-anchor=\"middle\" font-size=\"15\"", "Level at the DUT port (dBm)");
}

// Line style and marker of each segment: by its place among the segments
// plotted.
size_t StyleOf(const PlotContent& content, int segment) {
    // The set sorts and drops repeats, so with segments 3, 7 and 12 plotted, segment 7 gets style
    // 1 on every port. The style depends on what else is plotted: the same segment may look
    // different in another plot.
    std::set<int> segments;
    for (const PlotCurve& c : content.curves) segments.insert(c.measured.segment);
    return static_cast<size_t>(std::distance(segments.begin(), segments.find(segment)));
}

// Works on its own copy, so the measured order in the content is untouched. Points at the same
// level keep the order they were measured in.
std::vector<CurvePoint> ByLevel(std::vector<CurvePoint> pts) {
    std::stable_sort(pts.begin(), pts.end(), [](const CurvePoint& a, const CurvePoint& b) {
        return a.levelDbm < b.levelDbm;
    });
    return pts;
}

void Polyline(LevelCanvas& c, const std::string& points, const std::string& stroke,
              const char* cls) {
    // Nothing to join is normal here: a run is empty when two points below the floor follow each
    // other or when one comes first.
    if (points.empty()) return;
    c.Add(TextFormat("<polyline class=\"%s\" fill=\"none\" stroke-linejoin=\"round\" %s "
                     "points=\"",
                     cls, stroke.c_str()) +
          points + "\"/>");
}

// Runs of measured points are joined; a point below the plotted range ends
// a run and stands alone on the bottom edge.
void DrawMeasured(LevelCanvas& c, const PlotCurve& curve, size_t style) {
    // With PERs of 20, 5, 0 and 2 by rising level, the line joins the first two, stops at the 0
    // and starts anew at the 2. A run of one point shows only by its marker.
    const char* colour = PortColour(curve.measured.port);
    const std::vector<CurvePoint> pts = ByLevel(curve.measured.points);
    // A curve with a fit gets its line from DrawFit; here it keeps just its markers, so measured
    // points and model can be told apart.
    if (!curve.fit) {
        std::string run;
        for (const CurvePoint& p : pts) {
            if (p.perPercent < kPlotFloorPercent) {
                Polyline(c, run, Stroke(colour, 2.2, style), "curve");
                run.clear();
                continue;
            }
            run += TextFormat("%.1f,%.1f ", c.X(p.levelDbm), PerY(kArea, p.perPercent));
        }
        // The last run has no low point after it to end it, so it is drawn here.
        Polyline(c, run, Stroke(colour, 2.2, style), "curve");
    }
    // Markers come after the lines and so lie on top of them. The last argument sets apart the
    // points below the floor.
    for (const CurvePoint& p : pts)
        c.Marker(static_cast<int>(style), c.X(p.levelDbm), PerY(kArea, p.perPercent), colour,
                 p.perPercent < kPlotFloorPercent);
}

// A logistic curve placed so that the PER equals the limit exactly at the sensitivity. With a
// limit of 10 %, one scaleDb above that level gives about 3.9 % and one below about 23 %. The
// limit must lie strictly between 0 and 100, or the logarithm has no finite value.
double FittedPerPercent(const PlotFit& fit, double limitPercent, double level) {
    const double p = limitPercent / 100.0;
    const double logit = std::log(p / (1.0 - p)) - (level - fit.sensitivityDbm) / fit.scaleDb;
    return 100.0 / (1.0 + std::exp(-logit));
}

// The fitted waterfall over the axis, within the plotted PERs, and the
// interval of the sensitivity as a bar along the PER limit.
void DrawFit(LevelCanvas& c, const Axis& x, const PlotCurve& curve, double limitPercent,
             size_t style) {
    // Written as a negation so that a NaN scale is turned away too; the scale is a divisor in
    // FittedPerPercent.
    if (!curve.fit || !(curve.fit->scaleDb > 0.0)) return;
    const PlotFit& fit = *curve.fit;
    const char* colour = PortColour(curve.measured.port);
    std::string points;
    // 201 samples across the axis, 0.04 dB apart on one of 8 dB. The fit falls steadily with
    // level, so the samples within the plotted PERs form one unbroken stretch and a single
    // polyline will do.
    for (int i = 0; i <= 200; ++i) {
        const double level = x.low + (x.high - x.low) * i / 200.0;
        const double per = FittedPerPercent(fit, limitPercent, level);
        if (per >= kPlotFloorPercent && per <= 100.0)
            points += TextFormat("%.1f,%.1f ", c.X(level), PerY(kArea, per));
    }
    Polyline(c, points, Stroke(colour, 2.2, style), "fit");
    // The interval concerns the level at which the PER meets the limit, so its bar lies at the
    // limit's height, with end marks 7 px up and down.
    const double y = PerY(kArea, limitPercent);
    const std::string bar =
        TextFormat("class=\"interval\" stroke=\"%s\" stroke-width=\"3\"", colour);
    c.Line(c.X(fit.lowDbm), y, c.X(fit.highDbm), y, bar);
    for (double level : {fit.lowDbm, fit.highDbm})
        c.Line(c.X(level), y - 7, c.X(level), y + 7,
               TextFormat("stroke=\"%s\" stroke-width=\"2\"", colour));
}

// The path starts 7 px above the given point, so the diamond is centred on it.
void Diamond(SvgCanvas& c, double x, double y, const char* fill) {
    c.Add(
        TextFormat("<path class=\"crossing\" d=\"M %.1f %.1f l 7 7 l -7 7 l -7 -7 z\" "
                   "fill=\"%s\" stroke=\"#222\" stroke-width=\"1.2\"/>",
                   x, y - 7, fill));
}

void DrawSensitivity(LevelCanvas& c, const PlotCurve& curve, double limit) {
    // Only a sensitivity that was found has a level to mark; for the other kinds the legend gives
    // a text instead.
    if (curve.measured.sensitivity.kind != Sensitivity::Kind::Found) return;
    const char* colour = PortColour(curve.measured.port);
    const double x = c.X(curve.measured.sensitivity.levelDbm), y = PerY(kArea, limit);
    // The dotted line drops from the crossing to the level axis, where the sensitivity can be read
    // off.
    c.Line(x, y, x, kArea.bottom,
           TextFormat("stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"", colour));
    Diamond(c, x, y, colour);
}

// The sensitivity limits, one vertical line a level, named at the top.
std::vector<double> LevelLimits(const PlotContent& content) {
    // Curves that share a limit give one line and one legend row, as the set keeps equal values
    // once. The result rises by level.
    std::set<double> levels;
    for (const PlotCurve& c : content.curves)
        if (c.limitDbm) levels.insert(*c.limitDbm);
    return std::vector<double>(levels.begin(), levels.end());
}

void DrawLimits(LevelCanvas& c, const PlotContent& content) {
    const double y = PerY(kArea, content.limitPercent);
    c.Line(kArea.left, y, kArea.right, y, std::string("class=\"per-limit\" ") + kPerLimitStroke);
    for (double level : LevelLimits(content)) {
        const double x = c.X(level);
        c.Line(x, kArea.top, x, kArea.bottom,
               std::string("class=\"level-limit\" ") + kLevelLimitStroke);
        c.Text(x + 4, kArea.top + 14, "fill=\"#7A0000\"", TextFormat("limit %g dBm", level));
    }
}

std::string SensitivityText(const PlotCurve& curve) {
    const Sensitivity& s = curve.measured.sensitivity;
    // The level is read only for a found sensitivity. With an outcome the text becomes, for
    // example, "-92.3 dBm, pass".
    std::string text = s.kind == Sensitivity::Kind::Found ? TextFormat("%.1f dBm", s.levelDbm)
                                                          : SensitivityKindText(s.kind);
    if (!curve.outcome.empty()) text += ", " + curve.outcome;
    return text;
}

// Writes rows from the top down. y_ is the centre of the next row, and each call moves it on by
// that row's height, so the order of calls is the order on the page. The canvas is held by
// reference and must outlive the legend.
class Legend {
public:
    explicit Legend(SvgCanvas& c) : c_(c) {}
    void Heading(const std::string& text) {
        c_.Text(kLegendX, y_ + 5, "font-weight=\"bold\"", text);
        y_ += 22;
    }
    void Note(const std::string& text) {
        c_.Text(kLegendX, y_ + 5, "fill=\"#555\"", text);
        y_ += 20;
    }
    // A row with its sample drawn by `sample` at the row's centre.
    template <typename Sample>
    void Row(const std::string& text, Sample sample) {
        // The sample gets its left and right ends and the row's centre, 26 px wide; the text
        // starts 8 px after it, lowered by 5 px so that it looks centred on the sample.
        sample(kLegendX, kLegendX + 26, y_);
        c_.Text(kLegendX + 34, y_ + 5, "", text);
        y_ += 22;
    }
    void Indented(const std::string& text) {
        // The row above has already moved y_ on by 22, so an offset of 1 puts this text 18 px
        // below that row's text.
        c_.Text(kLegendX + 34, y_ + 1, "fill=\"#555\"", text);
        y_ += 18;
    }
    void Gap() { y_ += 8; }
    double Bottom() const { return y_; }

private:
    SvgCanvas& c_;
    double y_ = kArea.top + 4;
};

void DrawLegend(LevelCanvas& c, const PlotContent& content) {
    Legend legend(c);
    legend.Heading("Sensitivity at the PER limit");
    legend.Note("colour: port; line and marker: rate");
    // Gathered while the curves are listed, so that the rows explaining fits and low points appear
    // only when the plot has them.
    bool anyFloor = false, anyFit = false;
    for (const PlotCurve& curve : content.curves) {
        const char* colour = PortColour(curve.measured.port);
        const size_t style = StyleOf(content, curve.measured.segment);
        legend.Row(CurveLabel(curve.measured) + ": " + SensitivityText(curve),
                   [&](double x1, double x2, double y) {
                       // The same stroke and marker calls as in the plot, with the same style
                       // number, so the sample matches its curve.
                       c.Line(x1, y, x2, y, Stroke(colour, 2.2, style));
                       c.Marker(static_cast<int>(style), (x1 + x2) / 2, y, colour, false);
                   });
        if (curve.fit)
            legend.Indented(
                TextFormat("interval %.2f to %.2f dBm", curve.fit->lowDbm, curve.fit->highDbm));
        for (const CurvePoint& p : curve.measured.points)
            anyFloor |= p.perPercent < kPlotFloorPercent;
        anyFit |= curve.fit.has_value();
    }
    legend.Gap();
    legend.Row(TextFormat("PER limit %g %%", content.limitPercent),
               [&](double x1, double x2, double y) { c.Line(x1, y, x2, y, kPerLimitStroke); });
    for (double level : LevelLimits(content))
        legend.Row(TextFormat("sensitivity limit %g dBm", level),
                   [&](double x1, double x2, double y) {
                       c.Line((x1 + x2) / 2, y - 8, (x1 + x2) / 2, y + 8, kLevelLimitStroke);
                   });
    legend.Row("crossing of the PER limit",
               [&](double x1, double x2, double y) { Diamond(c, (x1 + x2) / 2, y, "#999"); });
    if (anyFit) {
        // Grey samples, because these rows explain a mark that occurs in the colour of any port.
        legend.Row("fitted waterfall, through the rounds", [&](double x1, double x2, double y) {
            c.Line(x1, y, x2, y, "stroke=\"#555\" stroke-width=\"2.2\"");
        });
        legend.Row("interval of the sensitivity", [&](double x1, double x2, double y) {
            c.Line(x1, y, x2, y, "stroke=\"#555\" stroke-width=\"3\"");
            c.Line(x1, y - 7, x1, y + 7, "stroke=\"#555\" stroke-width=\"2\"");
            c.Line(x2, y - 7, x2, y + 7, "stroke=\"#555\" stroke-width=\"2\"");
        });
    }
    if (anyFloor)
        legend.Row("PER below 0.1 % (or 0), not joined", [&](double x1, double x2, double y) {
            c.Marker(0, (x1 + x2) / 2, y, "#555", true);
        });
    // The legend grows with the number of curves and limits, so its end is known only now. It must
    // reach the canvas before Finished is called.
    c.HoldDownTo(legend.Bottom() + 8);
}

}  // namespace

std::string RenderPerPlot(const PlotContent& content) {
    // Worked out once and handed to both the canvas and the functions that step along the axis, so
    // grid, fits and points share one scale.
    const Axis x = LevelAxis(content);
    LevelCanvas c(x, content);
    DrawLevelAxis(c, x);
    DrawPerAxis(c, kArea);
    DrawFrame(c, kArea);
    DrawLimits(c, content);
    for (const PlotCurve& curve : content.curves) {
        const size_t style = StyleOf(content, curve.measured.segment);
        DrawFit(c, x, curve, content.limitPercent, style);
        DrawMeasured(c, curve, style);
    }
    // A second pass over the curves, so that no later curve is painted over a crossing: SVG paints
    // in document order.
    for (const PlotCurve& curve : content.curves) DrawSensitivity(c, curve, content.limitPercent);
    DrawLegend(c, content);
    return c.Finished();
}

}  // namespace bench_tool
