/*
 * Turns JSON names and values into HTML text for a reader. ListTableHtml gathers the keys of its
 * rows as columns, orders them, lifts the constant ones above the table and asks HumanName for
 * headers and CellHtml for cells. CellHtml calls ListTableHtml back for a list of objects, so
 * tables nest as deep as the data does. Text from the JSON passes through XmlEscape before markup
 * is added around it. Nothing is kept between calls.
 */
#include "report/html_cells.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <vector>

#include "report/text_format.h"

namespace bench_tool {

namespace {

using nlohmann::json;

// camelCase split into its words; a run of capitals stays one word (MHz).
std::vector<std::string> Words(const std::string& key) {
    // A capital opens a new word only after a character that is not a capital, so "frequencyMHz"
    // gives "frequency" and "MHz". A digit counts as not a capital. An empty key gives no words.
    std::vector<std::string> words;
    for (size_t i = 0; i < key.size(); ++i) {
        const bool upper = std::isupper(static_cast<unsigned char>(key[i])) != 0;
        const bool afterLower = i > 0 && !std::isupper(static_cast<unsigned char>(key[i - 1]));
        if (words.empty() || (upper && afterLower)) words.emplace_back();
        words.back() += key[i];
    }
    return words;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The match is exact in case, as Words leaves it: "rateMbps" ends in "Mbps" and matches, while a
// key that is just "ms" does not. Null means the word is no unit.
const char* UnitOf(const std::string& word) {
    static const struct {
        const char* word;
        const char* unit;
    } units[] = {{"Dbm", "dBm"}, {"Db", "dB"}, {"Percent", "%"}, {"Mbps", "Mb/s"},
                 {"MHz", "MHz"}, {"Us", "µs"}, {"Ms", "ms"},     {"S", "s"}};
    for (const auto& u : units)
        if (word == u.word) return u.unit;
    return nullptr;
}

// Compared without regard to case, so the "per" of "perLimitPercent" comes back as "PER".
const char* Acronym(const std::string& word) {
    static const char* const acronyms[] = {"PER", "DUT", "ID", "CW", "TX", "UUID"};
    for (const char* a : acronyms)
        if (Lower(word) == Lower(a)) return a;
    return nullptr;
}

// True for an object with no keys but numeric "low" and "high", either of which may be absent. One
// more key, or a bound that is no number, makes it an ordinary object of name: value lines. An
// empty object passes too, but CellHtml has answered "none" before it asks.
bool IsLimits(const json& v) {
    if (!v.is_object()) return false;
    for (auto it = v.begin(); it != v.end(); ++it)
        if ((it.key() != "low" && it.key() != "high") || !it.value().is_number()) return false;
    return true;
}

std::string LimitsText(const json& v) {
    const bool low = v.contains("low"), high = v.contains("high");
    if (low && high)
        return ReadableNumber(v["low"].get<double>()) + " to " +
               ReadableNumber(v["high"].get<double>());
    if (high) return "≤ " + ReadableNumber(v["high"].get<double>());
    if (low) return "≥ " + ReadableNumber(v["low"].get<double>());
    return "none";
}

// Where a column goes: what names a row first, then the value and its
// verdict, then the rest in name order.
constexpr const char* kOrder[] = {"repeat",  "entry",    "step",  "name", "port",
                                  "segment", "rateMbps", "value", "unit", "limits",
                                  "outcome", "status",   "note"};

// Keys not in kOrder all get the same rank, one past the last, so a stable sort leaves them behind
// the known ones in the order they came.
size_t ColumnRank(const std::string& key) {
    const size_t n = sizeof kOrder / sizeof kOrder[0];
    for (size_t i = 0; i < n; ++i)
        if (key == kOrder[i]) return i;
    return n;
}

// The columns that tell rows apart or judge them stay in the table even
// where every row holds the same.
bool KeptInTable(const std::string& key) {
    return key == "name" || key == "port" || key == "segment" || key == "step" || key == "value" ||
           key == "limits" || key == "outcome" || key == "note";
}

}  // namespace

std::string HumanName(const std::string& key) {
    std::vector<std::string> words = Words(key);
    std::string unit;
    // The last word is taken as a unit only when another word is left to be the name. "rateMbps"
    // becomes "rate" with unit "Mb/s", and ends as "Rate (Mb/s)".
    if (words.size() > 1 && UnitOf(words.back()) != nullptr) {
        unit = UnitOf(words.back());
        words.pop_back();
    }
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty()) text += ' ';
        text += Acronym(w) != nullptr ? std::string(Acronym(w)) : Lower(w);
    }
    if (key == "limits") text = "limit";
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return unit.empty() ? text : text + " (" + unit + ")";
}

std::string ReadableNumber(double v) {
    // Infinity equals its own floor, so values that are not finite must leave before the
    // whole-number test.
    if (!std::isfinite(v)) return TextFormat("%g", v);
    if (v == std::floor(v) && std::fabs(v) < 1e15) return TextFormat("%.0f", v);
    // Two decimals would show anything much smaller as 0.00. 0.00456 goes to the last line instead
    // and reads 0.0046.
    if (std::fabs(v) >= 0.01) return TextFormat("%.2f", v);
    return TextFormat("%.2g", v);
}

std::string CellHtml(const json& v) {
    if (v.is_null()) return "-";
    if (v.is_boolean()) return v.get<bool>() ? "yes" : "no";
    // Integers are written out by the JSON library and never pass through a double, so long ones
    // keep every digit.
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_number()) return ReadableNumber(v.get<double>());
    if (v.is_string()) {
        std::string html;
        // Escaping comes first and the line breaks after it; the other way round the <br> tags
        // would be escaped and shown as text.
        for (char c : XmlEscape(v.get<std::string>()))
            html += c == '\n' ? std::string("<br>") : std::string(1, c);
        return html;
    }
    // Only empty lists and objects get here as empty, since null has been answered above. The
    // tests below may therefore count on at least one element.
    if (v.empty()) return "none";
    if (IsLimits(v)) return LimitsText(v);
    if (v.is_array()) {
        // One element that is not an object turns the whole list into comma-joined text, because a
        // table needs keys in every row. The empty id marks the table as nested.
        if (std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_object(); }))
            return ListTableHtml(v, "");
        std::string text;
        for (const json& e : v) text += (text.empty() ? "" : ", ") + CellHtml(e);
        return text;
    }
    std::string lines;
    for (auto it = v.begin(); it != v.end(); ++it)
        lines += (lines.empty() ? "" : "<br>") + XmlEscape(it.key()) + ": " + CellHtml(it.value());
    return lines;
}

std::string ListTableHtml(const json& list, const char* id) {
    std::vector<std::string> columns;
    std::set<std::string> seen;
    // Every row adds its keys, not just the first, so a key found only in a later row still gets a
    // column.
    for (const json& row : list)
        for (auto it = row.begin(); it != row.end(); ++it)
            if (seen.insert(it.key()).second) columns.push_back(it.key());
    std::stable_sort(
        columns.begin(), columns.end(),
        [](const std::string& a, const std::string& b) { return ColumnRank(a) < ColumnRank(b); });
    // Same in every row: said once above the table.
    std::vector<std::string> shown, common;
    for (const std::string& c : columns) {
        // A single row has nothing to be compared with, so all its columns stay in the table.
        bool same = list.size() > 1 && !KeptInTable(c);
        // The contains test must come before the lookup, as reading an absent key of a const
        // object is undefined. The first row is tested against itself first, so list[0][c] is
        // known to exist by the time other rows are compared with it.
        for (const json& row : list) same = same && row.contains(c) && row[c] == list[0][c];
        (same ? common : shown).push_back(c);
    }
    std::string unit;
    // In three rows that all have unit "dBm" the column goes and the headers read "Value (dBm)"
    // and "Limit (dBm)". When the unit differs between rows, or is no string, `unit` stays empty
    // and the headers are left plain.
    if (std::find(common.begin(), common.end(), "unit") != common.end() &&
        list[0]["unit"].is_string())
        unit = list[0]["unit"].get<std::string>();
    std::string html;
    std::string said;
    for (const std::string& c : common)
        if (c != "unit" || unit.empty())
            said +=
                (said.empty() ? "" : "; ") + XmlEscape(HumanName(c)) + " " + CellHtml(list[0][c]);
    if (!said.empty()) html += "<p class=\"common\">Every row: " + said + "</p>\n";
    html += *id != '\0' ? TextFormat("<div class=\"wide\"><table id=\"%s\">", id)
                        : std::string("<div class=\"wide\"><table class=\"nested\">");
    html += "<thead><tr>";
    for (const std::string& c : shown) {
        std::string header = HumanName(c);
        if (!unit.empty() && (c == "value" || c == "limits")) header += " (" + unit + ")";
        html += "<th>" + XmlEscape(header) + "</th>";
    }
    html += "</tr></thead><tbody>\n";
    for (const json& row : list) {
        html += "<tr>";
        for (const std::string& c : shown) {
            // The outcome's text doubles as the cell's class, which the page's style sheet uses to
            // colour "pass" and "fail".
            const bool outcome = c == "outcome" && row.contains(c) && row[c].is_string();
            html += outcome ? "<td class=\"" + XmlEscape(row[c].get<std::string>()) + "\">"
                            : std::string(c == "note" ? "<td class=\"note\">" : "<td>");
            // A row without the key gets an empty cell, which differs from the "-" of a key that
            // holds null.
            html += row.contains(c) ? CellHtml(row[c]) : std::string();
            html += "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</tbody></table></div>\n";
}

}  // namespace bench_tool
