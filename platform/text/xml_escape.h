// Text for an XML or HTML page (SVG plots, report pages): the characters
// markup gives a meaning to are replaced by entities, so any text from a
// record or the instrument stays text.
#pragma once

#include <string>

namespace text {

std::string XmlEscape(const std::string& text);

}  // namespace text
