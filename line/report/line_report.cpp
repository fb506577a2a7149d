#include "report/line_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

#include "analysis/drift.h"
#include "report/svg_charts.h"

namespace line {

namespace {

constexpr int kHistogramBins = 40;
constexpr size_t kTrendPoints = 200;

struct Stats {
    int n = 0;
    double mean = 0.0, sd = 0.0;
};

Stats StatsOf(const std::vector<double>& v) {
    Stats s;
    s.n = static_cast<int>(v.size());
    if (v.empty()) return s;
    double sum = 0.0;
    for (double x : v) sum += x;
    s.mean = sum / s.n;
    double squares = 0.0;
    for (double x : v) squares += (x - s.mean) * (x - s.mean);
    s.sd = s.n > 1 ? std::sqrt(squares / (s.n - 1)) : 0.0;
    return s;
}

std::string RateText(double rate) {
    return Format("%g Mb/s", rate);
}

using Lane = std::tuple<std::string, int, double>;  // station, port, rate

std::string YieldSection(const LineReportData& d) {
    std::map<Lane, std::pair<int, int>> counts;  // tested, passed
    for (const SensitivityRow& r : d.rows) {
        if (r.outcome == "not measured") continue;
        auto& c = counts[{r.stationId, r.port, r.rateMbps}];
        ++c.first;
        if (r.outcome == "pass") ++c.second;
    }
    std::string html =
        "<h2>Yield per station, port and rate</h2><table id=\"yield\"><thead><tr><th>station</th>"
        "<th>port</th><th>rate</th><th>tested</th><th>passed</th><th>yield</th></tr></"
        "thead><tbody>";
    for (const auto& [lane, c] : counts) {
        const double y = c.first > 0 ? 100.0 * c.second / c.first : 0.0;
        html += "<tr><td>" + Escape(std::get<0>(lane)) + "</td>" +
                Format("<td>%d</td><td>%s</td><td>%d</td><td>%d</td><td%s>%.1f %%</td></tr>",
                       std::get<1>(lane), RateText(std::get<2>(lane)).c_str(), c.first, c.second,
                       y < 99.0 ? " class=\"low\"" : "", y);
    }
    return html + "</tbody></table>";
}

std::string HistogramSection(const LineReportData& d) {
    std::map<std::pair<std::string, double>, std::vector<double>> values;
    std::map<std::pair<std::string, double>, std::pair<bool, double>> limits;
    for (const SensitivityRow& r : d.rows) {
        if (!r.measured) continue;
        values[{r.product, r.rateMbps}].push_back(r.valueDbm);
        if (r.hasLimit) limits[{r.product, r.rateMbps}] = {true, r.limitDbm};
    }
    std::string html = "<h2>Sensitivity per product and rate</h2><div class=\"charts\">";
    for (auto& [group, v] : values) {
        const Stats s = StatsOf(v);
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        double low = sorted[sorted.size() / 200],
               high = sorted[sorted.size() - 1 - sorted.size() / 200];
        const auto limit = limits[group];
        if (limit.first) {
            low = std::min(low, limit.second - 0.5);
            high = std::max(high, limit.second + 0.5);
        }
        if (!(high > low)) high = low + 1.0;
        std::vector<int> counts(kHistogramBins, 0);
        for (double x : v) {
            const int bin = static_cast<int>((x - low) / (high - low) * kHistogramBins);
            if (bin >= 0 && bin < kHistogramBins) ++counts[static_cast<size_t>(bin)];
        }
        std::vector<Marker> markers = {{s.mean, "mean", "#27ae60"}};
        std::string cpk = "-";
        if (limit.first) {
            markers.push_back({limit.second, "limit", "#c0392b"});
            // Sensitivity passes at or below its limit: an upper limit only.
            if (s.sd > 0.0) cpk = Format("%.2f", (limit.second - s.mean) / (3.0 * s.sd));
        }
        const std::string name = (group.first.empty() ? std::string("(no product)") : group.first) +
                                 ", " + RateText(group.second);
        html +=
            "<figure class=\"histogram\"><figcaption>" + Escape(name) + "</figcaption>" +
            HistogramSvg(counts, low, high, markers, "sensitivity, dBm") +
            Format("<p class=\"stats\">n %d, mean %.2f dBm, spread (s.d.) %.2f dB, ", s.n, s.mean,
                   s.sd) +
            (limit.first ? Format("limit %.1f dBm, ", limit.second) : std::string("no limit, ")) +
            "Cpk " + cpk + "</p></figure>";
    }
    return html + "</div>";
}

std::string TrendSection(const LineReportData& d) {
    std::map<std::pair<std::string, double>, std::vector<double>> byGroup;
    for (const SensitivityRow& r : d.rows)
        if (r.measured) byGroup[{r.product, r.rateMbps}].push_back(r.valueDbm);
    std::map<std::pair<std::string, double>, double> median;
    for (auto& [g, v] : byGroup) median[g] = Median(v);

    std::map<std::tuple<std::string, int, double, std::string>, std::vector<double>> lanes;
    for (const SensitivityRow& r : d.rows)
        if (r.measured) lanes[{r.stationId, r.port, r.rateMbps, r.product}].push_back(r.valueDbm);
    std::string html = "<h2>Trend per station and port</h2><div class=\"charts\">";
    for (const auto& [lane, v] : lanes) {
        const auto& [station, port, rate, product] = lane;
        // Means of consecutive DUTs, so that a long trend stays a few
        // hundred points.
        const size_t per = std::max<size_t>(1, (v.size() + kTrendPoints - 1) / kTrendPoints);
        std::vector<TrendPoint> points;
        for (size_t at = 0; at < v.size(); at += per) {
            const size_t end = std::min(v.size(), at + per);
            double sum = 0.0;
            for (size_t i = at; i < end; ++i) sum += v[i];
            points.push_back({static_cast<double>(end), sum / static_cast<double>(end - at)});
        }
        std::vector<double> alarmsAt;
        for (const Alarm& a : d.alarms)
            if (a.stationId == station && a.port == port && a.rateMbps == rate &&
                a.product == product)
                alarmsAt.push_back(a.dutCount);
        html +=
            Format("<figure class=\"trend\" data-alarms=\"%zu\"><figcaption>", alarmsAt.size()) +
            Escape(station) + Format(", port %d, ", port) + RateText(rate) +
            (product.empty() ? "" : ", " + Escape(product)) +
            (alarmsAt.empty() ? "" : Format(" <b>%zu alarm(s)</b>", alarmsAt.size())) +
            "</figcaption>" + TrendSvg(points, median[{product, rate}], alarmsAt, "dBm") +
            "</figure>";
    }
    html += "</div><h3>Drift alarms</h3>";
    if (d.alarms.empty()) return html + "<p id=\"no-alarms\">No drift alarm is stored.</p>";
    html +=
        "<table id=\"alarms\"><thead><tr><th>station</th><th>port</th><th>segment</th>"
        "<th>rate</th><th>DUT count</th><th>since DUT</th><th>shift</th><th>time</th></tr>"
        "</thead><tbody>";
    for (const Alarm& a : d.alarms)
        html += "<tr><td>" + Escape(a.stationId) + "</td>" +
                Format("<td>%d</td><td>%d</td><td>%s</td><td>%d</td><td>%d</td><td>%+.2f dB</td>",
                       a.port, a.segment, RateText(a.rateMbps).c_str(), a.dutCount, a.onsetCount,
                       a.shiftDb) +
                "<td>" + Escape(a.startTime) + "</td></tr>";
    return html + "</tbody></table>";
}

std::string StationTimeSection(const LineReportData& d) {
    std::string html =
        "<h2>Slowest stations by station time</h2><table id=\"station-time\"><thead><tr>"
        "<th>station</th><th>runs</th><th>mean</th><th>longest</th></tr></thead><tbody>";
    for (const StationTime& t : d.times)
        html += "<tr><td>" + Escape(t.stationId) + "</td>" +
                Format("<td>%d</td><td>%.3f s</td><td>%.3f s</td></tr>", t.runs, t.meanS, t.maxS);
    return html + "</tbody></table>";
}

}  // namespace

std::string RenderLineReport(const LineReportData& d) {
    std::set<std::string> stations, duts, runs;
    for (const SensitivityRow& r : d.rows) {
        stations.insert(r.stationId);
        if (!r.dutId.empty()) duts.insert(r.dutId);
        runs.insert(r.runId);
    }
    std::string html =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + Escape(d.title) +
        "</title><style>body{font-family:sans-serif;margin:1.5em;color:#222}"
        "table{border-collapse:collapse;margin:0.5em 0}td,th{border:1px solid #ccc;"
        "padding:2px 8px;text-align:right}th{background:#eee}td:first-child{text-align:left}"
        ".low{color:#c0392b;font-weight:bold}.charts{display:flex;flex-wrap:wrap;gap:12px}"
        "figure{margin:0;border:1px solid #ddd;padding:6px}figcaption{font-size:12px}"
        ".stats{font-size:12px;margin:2px 0}</style></head><body><h1>" +
        Escape(d.title) + "</h1>" +
        Format(
            "<p id=\"summary\">%zu stations, %zu DUTs, %zu runs, %zu sensitivities, %zu drift "
            "alarms.</p>",
            stations.size(), duts.size(), runs.size(), d.rows.size(), d.alarms.size());
    html += YieldSection(d) + HistogramSection(d) + TrendSection(d) + StationTimeSection(d);
    return html + "</body></html>\n";
}

bool WriteLineReport(Store& store, const std::string& path, std::string& why) {
    LineReportData d;
    if (!ReadSensitivities(store, d.rows, why) || !ReadStationTimes(store, d.times, why) ||
        !ReadAlarms(store, d.alarms, why))
        return false;
    const std::string html = RenderLineReport(d);
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << html;
        out.close();
        if (!out) {
            why = temporary + ": cannot be written";
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        why = path + ": cannot be written";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace line
