/*
 * Walks a printf-style format and its arguments in step, looking for a NaN or an infinity. Each
 * conversion must take exactly the argument vsnprintf would take, with the same type, or the later
 * ones are misread. SkipLength reads the length modifier, and SkipInteger uses it to step over an
 * integer. Values that are not floating-point are taken and dropped.
 */
#include "ruvor/channel/format_numbers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace RuvOr {

namespace {

enum class Length { None, Char, Short, Long, LongLong, Max, Size, PtrDiff, LongDouble };

// Returns the position behind the modifier, or `p` itself when there is none; the doubled forms
// "hh" and "ll" are tested before the single ones.
const char* SkipLength(const char* p, Length* length) {
    *length = Length::None;
    switch (*p) {
        case 'h':
            if (p[1] == 'h') {
                *length = Length::Char;
                return p + 2;
            }
            *length = Length::Short;
            return p + 1;
        case 'l':
            if (p[1] == 'l') {
                *length = Length::LongLong;
                return p + 2;
            }
            *length = Length::Long;
            return p + 1;
        case 'j':
            *length = Length::Max;
            return p + 1;
        case 'z':
            *length = Length::Size;
            return p + 1;
        case 't':
            *length = Length::PtrDiff;
            return p + 1;
        case 'L':
            *length = Length::LongDouble;
            return p + 1;
        default:
            return p;
    }
}

// Takes one integer argument of the given length.
void SkipInteger(va_list& args, Length length) {
    switch (length) {
        case Length::Long:
            (void)va_arg(args, long);
            break;
        case Length::LongLong:
            (void)va_arg(args, long long);
            break;
        case Length::Max:
            (void)va_arg(args, intmax_t);
            break;
        case Length::Size:
            (void)va_arg(args, size_t);
            break;
        case Length::PtrDiff:
            (void)va_arg(args, ptrdiff_t);
            break;
        // Char and short arguments are promoted to int in a variadic call, so they are taken as
        // int too.
        default:
            (void)va_arg(args, int);
            break;
    }
}

}  // namespace

bool FormatNumbersFinite(const char* format, va_list args) {
    if (format == nullptr) return true;
    va_list copy;
    va_copy(copy, args);
    bool finite = true;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        // A lone '%' at the end must leave the loop here, as its increment would step past the
        // terminator.
        if (*p == '\0') break;
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
        // A '*' takes an int of its own ahead of the value: "%*.*f" uses two ints, then a double.
        if (*p == '*') {
            (void)va_arg(copy, int);
            ++p;
        }
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                (void)va_arg(copy, int);
                ++p;
            }
            while (*p >= '0' && *p <= '9') ++p;
        }
        Length length;
        p = SkipLength(p, &length);
        // strchr also finds the terminator, so without this test a cut-off conversion would take
        // an argument that was not passed.
        if (*p == '\0') break;
        if (std::strchr("fFeEgGaA", *p) != nullptr) {
            // Only 'L' changes the type: "%f" and "%lf" both take a double. Widening it keeps NaN
            // and infinity as they are.
            const long double value = length == Length::LongDouble
                                          ? va_arg(copy, long double)
                                          : static_cast<long double>(va_arg(copy, double));
            if (!std::isfinite(value)) finite = false;
        } else if (*p == 's' || *p == 'p' || *p == 'n') {
            (void)va_arg(copy, void*);
        } else {
            SkipInteger(copy, length);
        }
    }
    va_end(copy);
    return finite;
}

}  // namespace RuvOr
