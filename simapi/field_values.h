// Strict readers and writers of the field values the C API takes as text: a
// value is accepted only when the whole text is one value within the
// field's range, so "1.5x", "nan" or "-1" for a count never pass as a number.
#pragma once

#include <cstdint>
#include <string>

namespace simapi {

// "0", "1", "true", "false", "on", "off", "yes", "no" (any letter case).
bool ParseFlag(const std::string& text, bool& out);
// Decimal digits only, within [low, high].
bool ParseUnsigned(const std::string& text, uint64_t low, uint64_t high, uint64_t& out);
// A finite number within [low, high].
bool ParseNumber(const std::string& text, double low, double high, double& out);

std::string FormatNumber(double value);
std::string FormatUnsigned(uint64_t value);
std::string ToLower(const std::string& text);

}  // namespace simapi
