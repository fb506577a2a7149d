// printf-style formatting that never follows the host's locale. The C
// library's printf family writes the decimal point of the current locale
// ("2412,00" under a decimal-comma locale, which a station program gets by
// calling setlocale): commands, replies, records and reports must read the
// same on every host, so every number is written as in the "C" locale.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace locale_free {

// As std::vsnprintf in the "C" locale: writes at most `size` bytes (the text
// cut and always terminated when size > 0) and returns the length of the
// whole text, or -1 for a text longer than INT_MAX or a format it cannot
// take. Understands the flags "-+ #0", widths and precisions ('*' included),
// the length modifiers hh h l ll j z t L and the conversions d i u o x X c s
// p f F e E g G a A and %%; %n writes nothing. Floating-point conversions
// are written with std::to_chars, a long double at the precision of a
// double; the others by the C library, which writes them alike in every
// locale.
int Vsnprintf(char* buffer, size_t size, const char* format, va_list args);

// The C99 conversions on every platform: MinGW's "printf" checks would be
// those of the Microsoft runtime (no %F, long double as double).
int Snprintf(char* buffer, size_t size, const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 3, 4)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// True when every floating-point conversion of `format` takes a finite
// value (a NaN or an infinity prints as "nan" or "inf", a text a firmware
// may misread). `args` is read through a copy, so the caller can still pass
// it on to Vsnprintf.
bool NumbersFinite(const char* format, va_list args);

}  // namespace locale_free
