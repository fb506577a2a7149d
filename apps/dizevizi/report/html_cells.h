// How the HTML page shows the record's names and values to a reader: key
// names as headers ("rateMbps" as "Rate (Mb/s)"), numbers rounded, limits
// as a band, lists as text or a nested table; never the JSON itself.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace bench_tool {

// "perLimitPercent" -> "PER limit (%)", "frequencyMHz" -> "Frequency (MHz)".
std::string HumanName(const std::string& key);

// A number as a reader wants it: whole numbers without decimals, others to
// two decimals, small ones to two significant digits.
std::string ReadableNumber(double v);

// The HTML of a value (escaped): "-" for null, "yes"/"no", numbers
// rounded, a limits object as "≤ -89", "≥ 14", "14 to 16", a list of values
// joined with commas, a list of objects as a nested table, other objects as
// name: value lines; "none" for an empty list or object.
std::string CellHtml(const nlohmann::json& v);

// A table of a list of objects, one column per key (the naming ones first,
// then value, limits and outcome); columns that hold the same value in
// every row of a table of several rows are said once above it instead (a
// unit the same in every row goes into the headers of value and limits).
std::string ListTableHtml(const nlohmann::json& list, const char* id);

}  // namespace bench_tool
