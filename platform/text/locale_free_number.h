// Reading a number the way std::strtod reads it in the "C" locale, whatever
// locale the host has set: the C library's strtod takes the current
// locale's decimal point, so "2412.50" reads as 2412 under a decimal-comma
// locale and "0.15" as 0.
#pragma once

namespace locale_free {

// As std::strtod in the "C" locale: skips leading white space, reads an
// optional sign and a decimal or hexadecimal ("0x") number, "inf",
// "infinity" or "nan", and sets *end (when given) behind what was read, or
// to `text` when nothing was. A value beyond the range of a double gives
// +-HUGE_VAL, one too small for it +-0.0, and sets errno to ERANGE; errno is
// left alone otherwise.
double Strtod(const char* text, char** end);

}  // namespace locale_free
