/*
 * Builds the page by appending to one string, from the head to the closing tags. The verdict and
 * plot come first, then the measurements and statistics, the run record and the steps. Lists of
 * objects go to ListTableHtml, while the run record is walked by RecordRows, which writes one row
 * for each leaf. Sections whose data is absent or empty are left out, headings included.
 */
#include "report/html_report.h"

#include <cctype>

#include "report/html_cells.h"
#include "report/text_format.h"

namespace bench_tool {

namespace {

using nlohmann::json;

// A name within a longer one: "Station: model type"; acronyms kept.
std::string Lowered(std::string name) {
    // The second letter tells a word from an acronym: "Model type" becomes "model type", while
    // "PER limit" stays. A name of one letter is left alone.
    if (name.size() > 1 && std::islower(static_cast<unsigned char>(name[1])))
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

// One row per leaf of the run record, nested names joined.
void RecordRows(const json& j, const std::string& prefix, std::string& html) {
    // Objects are opened before CellHtml can see them, so a limits object in the run gives a row
    // for each bound. An empty object counts as a leaf and shows as "none"; a list is a leaf too,
    // and one of objects becomes a nested table in its cell.
    if (j.is_object() && !j.empty()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string name = HumanName(it.key());
            RecordRows(it.value(), prefix.empty() ? name : prefix + ": " + Lowered(name), html);
        }
        return;
    }
    html += "<tr><th>" + XmlEscape(prefix) + "</th><td>" + CellHtml(j) + "</td></tr>\n";
}

// The class names tie this to code elsewhere: wide, nested, common and note are written by
// ListTableHtml, and pass, fail and error are outcome texts used as classes. The verdict's letters
// are white, so each outcome needs a background rule of its own here.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Arial,sans-serif;margin:24px;color:#222}"
    "h1{font-size:22px}h2{font-size:17px;margin-top:28px}"
    "table{border-collapse:collapse;font-size:13px}"
    "th,td{border:1px solid #ccc;padding:3px 6px;text-align:left;vertical-align:top}"
    "td{white-space:nowrap}thead th{font-size:12px}"
    "thead th{background:#f0f0f0}.wide{max-width:100%;overflow-x:auto}"
    "td.note{white-space:normal;min-width:10em;max-width:22em}p.common{color:#555;font-size:13px;"
    "margin:4px 0}"
    "table.nested{font-size:12px}#run th{background:#fafafa;font-weight:normal;color:#555}"
    ".verdict{display:inline-block;padding:6px 16px;font-size:20px;font-weight:bold;color:white}"
    ".verdict.pass{background:#1a7f37}.verdict.fail{background:#c00000}"
    ".verdict.error{background:#7a4a00}td.pass{color:#1a7f37}td.fail{color:#c00000}";

}  // namespace

std::string RenderHtmlReport(const json& record, const std::string& svg) {
    // The two branches differ in kind, so the result is a temporary that this reference keeps
    // alive until the function returns. "run" must be an object when present, because value()
    // throws on anything else.
    const json& run = record.contains("run") ? record["run"] : json::object();
    const std::string command = run.value("command", std::string("run"));
    // A record without an outcome is shown as an error, not as a pass.
    const std::string outcome = record.value("outcome", std::string("error"));
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    html += "<title>dizevizi " + XmlEscape(command) + " " + XmlEscape(run.value("id", "")) + ": " +
            XmlEscape(outcome) + "</title><style>" + kStyle + "</style></head><body>\n";
    html += "<h1>dizevizi " + XmlEscape(command) + "</h1>\n";
    html += "<p><span id=\"outcome\" class=\"verdict " + XmlEscape(outcome) + "\">" +
            XmlEscape(outcome) + "</span></p>\n";
    if (!svg.empty()) html += "<h2>Plot</h2>\n<div id=\"plot\">" + svg + "</div>\n";
    // The contains test guards the lookup, which is undefined for an absent key of a const object.
    // The entries must be objects, since ListTableHtml reads their keys.
    if (record.contains("measurements") && !record["measurements"].empty())
        html += "<h2>Measurements</h2>\n" + ListTableHtml(record["measurements"], "measurements");
    if (record.contains("statistics") && !record["statistics"].empty())
        html += "<h2>Spread over the repeats</h2>\n" +
                ListTableHtml(record["statistics"], "statistics");
    html += "<h2>Run</h2>\n<table id=\"run\">\n";
    // Wrapped in an object of its own so that RecordRows names and formats it like the rows of the
    // run below.
    RecordRows(json{{"schemaVersion", record.value("schemaVersion", 0)}}, "", html);
    RecordRows(run, "", html);
    html += "</table>\n";
    if (record.contains("steps") && !record["steps"].empty())
        html += "<h2>Steps</h2>\n" + ListTableHtml(record["steps"], "steps");
    return html + "</body></html>\n";
}

}  // namespace bench_tool
