#include "command_parser.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "locale_free_number.h"

namespace sim {

namespace {

// Keeps empty parts, so the result has at least one element: "" gives {""}. ParseCommand needs
// this to take parts[0].
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

// Cuts at the first '=' before splitting on ':', so a colon inside a value stays there.
// "PD_DAC_SET:5:2=1.5" gives address {"5","2"} and values {"1.5"}.
Command ParseCommand(const std::string& text) {
    Command c;
    c.text = text;
    size_t eq = text.find('=');
    std::string head = text.substr(0, eq);
    if (eq != std::string::npos) {
        c.hasValue = true;
        c.values = Split(text.substr(eq + 1), ',');
    }
    std::vector<std::string> parts = Split(head, ':');
    c.name = parts[0];
    c.address.assign(parts.begin() + 1, parts.end());
    return c;
}

bool ParseUnsigned(const std::string& text, uint32_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    int base = 10;
    std::string digits = text;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        digits = text.substr(2);
        if (digits.empty() || digits[0] == '-' || digits[0] == '+') return false;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(digits.c_str(), &end, base);
    // errno reports overflow of 64 bits, the last test overflow of 32; *end rejects trailing
    // characters.
    if (errno != 0 || end == digits.c_str() || *end != '\0' || v > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

bool ParseSigned(const std::string& text, int32_t& out) {
    if (text.empty() || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == text.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseReal(const std::string& text, double& out) {
    if (text.empty() || text[0] == ' ') return false;
    errno = 0;
    char* end = nullptr;
    double v = locale_free::Strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

int Fail(Reply& reply, int status, const char* why) {
    reply.text = std::string("ERROR: ") + why;
    reply.status = status;
    return status;
}

int Answer(Reply& reply, const std::string& text) {
    reply.text = text;
    reply.status = kStatusOk;
    return kStatusOk;
}

}  // namespace sim
