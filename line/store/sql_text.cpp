/*
 * Turns values into text for the PostgreSQL connection and rewrites "?" marks into its numbered
 * form. Numbers go through to_chars, which ignores the locale.
 */
#include "store/sql_text.h"

#include <charconv>
#include <cmath>

namespace line {

bool AppendValueText(const SqlValue& v, std::string& text) {
    // Enough for the longest results: 20 characters for an int64_t, 24 for a double in shortest
    // form.
    char buffer[32];
    if (std::holds_alternative<std::string>(v)) {
        text += std::get<std::string>(v);
        return true;
    }
    if (std::holds_alternative<int64_t>(v)) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::get<int64_t>(v));
        text.append(buffer, r.ptr);
        return true;
    }
    if (std::holds_alternative<double>(v) && std::isfinite(std::get<double>(v))) {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(v));
        text.append(buffer, r.ptr);
        return true;
    }
    return false;
}

bool ValueText(const SqlValue& v, std::string& text) {
    text.clear();
    return AppendValueText(v, text);
}

std::string NumberedParameters(const std::string& sql) {
    std::string out;
    int n = 0;
    char quote = 0;
    for (char c : sql) {
        // A doubled quote closes and reopens the quoted part, so 'it''s ?' keeps its mark, while a
        // = ? AND b = ? becomes a = $1 AND b = $2.
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += "$" + std::to_string(++n);
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace line
