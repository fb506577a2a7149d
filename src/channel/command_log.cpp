// LogPrint: the command log on the console and in "log/log_all.txt".
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "channel/CommandChannel.h"
#include "locale_free_format.h"

namespace RuvOr {

namespace {
constexpr const char* kLogFilePath = "log/log_all.txt";
}

void CommandChannel::LogPrint(const char* format, ...) {
    if (!loggerSwitch_->on || format == nullptr) return;

    // Bounded formatting; a text longer than the stack buffer is formatted
    // again into a buffer of its exact size, so nothing is cut.
    char small[512];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int needed = locale_free::Vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return;
    }
    const char* text = small;
    std::vector<char> large;
    if (static_cast<size_t>(needed) >= sizeof small) {
        large.resize(static_cast<size_t>(needed) + 1);
        locale_free::Vsnprintf(large.data(), large.size(), format, again);
        text = large.data();
    }
    va_end(again);

    std::fputs(text, stdout);
    // Opened per line so that several drivers (or processes) interleave by
    // whole lines and the file is never left open; a missing "log" directory
    // leaves only the console copy.
    if (std::FILE* file = std::fopen(kLogFilePath, "a")) {
        std::fputs(text, file);
        std::fclose(file);
    }
}

}  // namespace RuvOr
