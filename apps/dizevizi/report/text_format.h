// Bounded formatting into a string: every text the tool prints or writes is
// composed here, with a format of our own and values as arguments.
#pragma once

#include <string>

namespace bench_tool {

// printf-style formatting into a fixed buffer, numbers as the "C" locale
// writes them whatever locale the host has set; a result longer than the
// buffer is cut.
#if defined(__MINGW32__)
__attribute__((format(gnu_printf, 1, 2)))  // the C99 printf of the MinGW runtime
#elif defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
TextFormat(const char* format, ...);

// The text with the characters XML gives a meaning to replaced by entities.
std::string XmlEscape(const std::string& text);

}  // namespace bench_tool
