#include "locale_free_number.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace locale_free {

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether the number in [p, end), which std::from_chars found beyond a
// double's range, is too large rather than too small: the place of its
// first non-zero digit plus its exponent (digits of ten, or bits for a
// hexadecimal number) is above 0.
bool TooLarge(const char* p, const char* end, bool hex) {
    long long place = 0;  // of the first non-zero digit, 0 = the one before the point
    bool seen = false, point = false;
    for (; p < end; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        const int d = DigitValue(*p, hex);
        if (d < 0) break;
        if (!seen && d == 0) {
            if (point) --place;
            continue;
        }
        if (!seen) {
            seen = true;
            if (point) --place;
        } else if (!point && place < 1000000) {
            ++place;
        }
    }
    long long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E' || *p == 'p' || *p == 'P')) {
        ++p;
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        for (; p < end && *p >= '0' && *p <= '9'; ++p)
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    return (hex ? place * 4 : place) + exponent > 0;
}

}  // namespace

double Strtod(const char* text, char** end) {
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
                     (DigitValue(p[2], true) >= 0 || (p[2] == '.' && DigitValue(p[3], true) >= 0));
    const char* digits = hex ? p + 2 : p;
    double value = 0.0;
    std::from_chars_result r{digits, std::errc::invalid_argument};
    // std::from_chars takes a '-' of its own; a second sign is no number.
    if (*digits != '-' && *digits != '+')
        r = std::from_chars(digits, digits + std::strlen(digits), value,
                            hex ? std::chars_format::hex : std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) {
        if (end != nullptr) *end = const_cast<char*>(text);
        return 0.0;
    }
    if (r.ec == std::errc::result_out_of_range) {
        errno = ERANGE;
        value = TooLarge(digits, r.ptr, hex) ? HUGE_VAL : 0.0;
    }
    if (end != nullptr) *end = const_cast<char*>(r.ptr);
    return negative ? -value : value;
}

}  // namespace locale_free
