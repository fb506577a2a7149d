/*
 * Builds an HTML page from the JSON record of a run. RenderHtmlReport fixes the order of the
 * sections and leaves out the plot and the lists that are absent or empty. ListTable lays out
 * lists of objects and RecordRows flattens the run record; both pass their values through Cell,
 * which returns text already escaped for HTML. Callers therefore insert its result directly and
 * must not escape it again.
 */
#include "report/html_report.h"

#include <algorithm>
#include <set>
#include <vector>

#include "report/text_format.h"

namespace bench_tool {

namespace {

using nlohmann::json;

std::string Cell(const json& v) {
    if (v.is_null()) return "-";
    if (v.is_string()) return XmlEscape(v.get<std::string>());
    if (v.is_number_float()) return TextFormat("%.6g", v.get<double>());
    return XmlEscape(v.dump());
}

// One row per leaf of the run record, nested names joined with dots.
void RecordRows(const json& j, const std::string& prefix, std::string& html) {
    // An empty object falls through and gets a row of its own showing {}.
    if (j.is_object() && !j.empty()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            RecordRows(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), html);
        return;
    }
    std::string value = Cell(j);
    if (j.is_string()) {
        std::string broken;
        // The breaks go in after Cell has escaped the text; the other way round, the tags would
        // show as literal characters.
        for (char c : value) broken += c == '\n' ? std::string("<br>") : std::string(1, c);
        value = broken;
    }
    html += "<tr><th>" + XmlEscape(prefix) + "</th><td>" + value + "</td></tr>\n";
}

// Where a column goes: what names a row first, then the value and its
// verdict, then the rest in name order.
size_t ColumnRank(const std::string& key) {
    static const char* const order[] = {"repeat",  "entry",    "step",   "name", "port",
                                        "segment", "rateMbps", "value",  "mean", "unit",
                                        "limits",  "outcome",  "status", "note"};
    for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i)
        if (key == order[i]) return i;
    // Unlisted keys share the rank after the last listed one, so the sort puts them behind all the
    // others.
    return sizeof order / sizeof order[0];
}

// A table of a list of objects: the columns are their keys; nested values
// are shown as JSON text.
std::string ListTable(const json& list, const char* id) {
    std::vector<std::string> columns;
    std::set<std::string> seen;
    // Rows may have different keys, for example a measurement without a port. The columns are the
    // union of them, each taken once, in the order first met.
    for (const json& row : list)
        for (auto it = row.begin(); it != row.end(); ++it)
            if (seen.insert(it.key()).second) columns.push_back(it.key());
    // Stability matters for the unlisted keys: they compare equal and keep the order in which they
    // were collected.
    std::stable_sort(
        columns.begin(), columns.end(),
        [](const std::string& a, const std::string& b) { return ColumnRank(a) < ColumnRank(b); });
    std::string html = TextFormat("<table id=\"%s\"><thead><tr>", id);
    for (const std::string& c : columns) html += "<th>" + XmlEscape(c) + "</th>";
    html += "</tr></thead><tbody>\n";
    for (const json& row : list) {
        html += "<tr>";
        for (const std::string& c : columns) {
            // The outcome doubles as the cell's CSS class, which colours "pass" and "fail" through
            // the td rules in kStyle.
            const bool outcome = c == "outcome" && row.contains(c) && row[c].is_string();
            html += outcome ? "<td class=\"" + XmlEscape(row[c].get<std::string>()) + "\">"
                            : std::string("<td>");
            // The contains test has to come first, because reading a missing key of a const object
            // with [] is undefined. A missing key leaves the cell empty, while a null shows as a
            // dash.
            html += row.contains(c) ? Cell(row[c]) : std::string();
            html += "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody></table>\n";
}

// The class names match the outcome texts, and #run matches the id of the run table; renaming one
// side alone loses the styling.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:24px;color:#222}"
    "h1{font-size:22px}h2{font-size:17px;margin-top:28px}"
    "table{border-collapse:collapse;font-size:13px}"
    "th,td{border:1px solid #ccc;padding:3px 8px;text-align:left;vertical-align:top}"
    "thead th{background:#f0f0f0}#run th{background:#fafafa;font-weight:normal;color:#555}"
    ".verdict{display:inline-block;padding:6px 16px;font-size:20px;font-weight:bold;color:white}"
    ".verdict.pass{background:#1a7f37}.verdict.fail{background:#c00000}"
    ".verdict.error{background:#7a4a00}td.pass{color:#1a7f37}td.fail{color:#c00000}";

}  // namespace

std::string RenderHtmlReport(const json& record, const std::string& svg) {
    // The conditional yields a temporary, either a copy of the run or an empty object, and binding
    // it to the reference keeps it alive to the end of the function.
    const json& run = record.contains("run") ? record["run"] : json::object();
    const std::string command = run.value("command", std::string("run"));
    // A record without an outcome is shown as "error", which has its own verdict colour.
    const std::string outcome = record.value("outcome", std::string("error"));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    html += "<title>dizevizi " + XmlEscape(command) + " " + XmlEscape(run.value("id", "")) + ": " +
            XmlEscape(outcome) + "</title><style>" + kStyle + "</style></head><body>\n";
    html += "<h1>dizevizi " + XmlEscape(command) + "</h1>\n";
    html += "<p><span id=\"outcome\" class=\"verdict " + XmlEscape(outcome) + "\">" +
            XmlEscape(outcome) + "</span></p>\n";
    if (!svg.empty()) html += "<h2>Plot</h2>\n<div id=\"plot\">" + svg + "</div>\n";
    if (record.contains("measurements") && !record["measurements"].empty())
        html += "<h2>Measurements</h2>\n" + ListTable(record["measurements"], "measurements");
    if (record.contains("statistics") && !record["statistics"].empty())
        html +=
            "<h2>Spread over the repeats</h2>\n" + ListTable(record["statistics"], "statistics");
    html += "<h2>Run</h2>\n<table id=\"run\">\n";
    // The schema version sits beside the run in the record, not inside it, so a small object is
    // wrapped around it to give it a row in the same table.
    RecordRows(json{{"schemaVersion", record.value("schemaVersion", 0)}}, "", html);
    RecordRows(run, "", html);
    html += "</table>\n";
    if (record.contains("steps") && !record["steps"].empty())
        html += "<h2>Steps</h2>\n" + ListTable(record["steps"], "steps");
    return html + "</body></html>\n";
}

}  // namespace bench_tool
