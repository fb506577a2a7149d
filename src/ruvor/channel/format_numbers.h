// Checks the floating-point arguments of a printf-style command format before
// the command is formatted: a NaN or infinite value would print as "nan" or
// "inf", a text the firmware may take for a number or misread.
#pragma once

#include <cstdarg>

namespace RuvOr {

// True when every floating-point conversion (%f %F %e %E %g %G %a %A) of
// `format` takes a finite value. `args` is read through a copy, so the caller
// can still pass it to vsnprintf. Handles the flags, widths ('*' included),
// precisions and length modifiers of the C library.
bool FormatNumbersFinite(const char* format, va_list args);

}  // namespace RuvOr
