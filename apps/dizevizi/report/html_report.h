// The run as one self-contained HTML page to attach to a ticket: the
// outcome, the run record, the measurements, the command's own tables
// (statistics, steps) and its plot inline. Built from the JSON record, so
// every command that writes one can write the page too.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace bench_tool {

// `svg` is an SVG document placed in the page as it is ("" for none).
std::string RenderHtmlReport(const nlohmann::json& record, const std::string& svg);

}  // namespace bench_tool
