#include "field_values.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "locale_free_format.h"
#include "locale_free_number.h"

namespace simapi {

std::string ToLower(const std::string& text) {
    std::string lower;
    for (char c : text)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return lower;
}

bool ParseFlag(const std::string& text, bool& out) {
    const std::string t = ToLower(text);
    if (t == "1" || t == "true" || t == "on" || t == "yes") {
        out = true;
        return true;
    }
    if (t == "0" || t == "false" || t == "off" || t == "no") {
        out = false;
        return true;
    }
    return false;
}

bool ParseUnsigned(const std::string& text, uint64_t low, uint64_t high, uint64_t& out) {
    // Twenty digits is the length of the largest 64-bit value, 18446744073709551615.
    if (text.empty() || text.size() > 20) return false;
    // Checked before strtoull, which would skip blanks and accept a sign, wrapping "-1" to a huge
    // value.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // ERANGE catches twenty-digit texts that are still too large, such as 99999999999999999999.
    if (errno == ERANGE || value < low || value > high) return false;
    out = value;
    return true;
}

bool ParseNumber(const std::string& text, double low, double high, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    double value = locale_free::Strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(value)) return false;
    if (value < low || value > high) return false;
    out = value;
    return true;
}

std::string FormatNumber(double value) {
    char text[40];
    locale_free::Snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::string FormatUnsigned(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace simapi
