/*
 * Formats printf-style arguments through a 1024-byte stack buffer, so at most 1023 characters come
 * back, and a formatting error gives an empty string.
 */
#include "report/text_format.h"

#include <cstdarg>

#include "locale_free_format.h"
#include "xml_escape.h"

namespace bench_tool {

std::string TextFormat(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = locale_free::Vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer);
}

std::string XmlEscape(const std::string& text) {
    return ::text::XmlEscape(text);
}

}  // namespace bench_tool
