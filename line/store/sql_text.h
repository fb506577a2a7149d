// Values as database texts: numbers in the shortest form that reads back
// the same (never in the host's locale), statements with "$1".. in place of
// "?" for PostgreSQL.
#pragma once

#include <string>

#include "store/connection.h"

namespace line {

// The text of a value; false for NULL (and a number that is not finite,
// which is stored as NULL).
bool ValueText(const SqlValue& v, std::string& text);
// The same appended to `text` (left as it was for NULL).
bool AppendValueText(const SqlValue& v, std::string& text);

// "?" outside quotes becomes "$1", "$2", ...
std::string NumberedParameters(const std::string& sql);

}  // namespace line
