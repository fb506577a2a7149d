// ReadLoggerSwitch: the logger switch from "Vantor_Logger.ini".
#include <cctype>
#include <cstdio>
#include <cstring>

#include "channel/CommandChannel.h"

namespace RuvOr {

namespace {

constexpr const char* kIniPath = "Vantor_Logger.ini";
constexpr const char* kKey = "LOGGER_LEVEL";

// Next token of `text` from `*pos`, delimited by any of `delimiters`
// (leading ones skipped); null when none is left. Cuts the text in place.
char* NextToken(char*& pos, const char* delimiters) {
    pos += std::strspn(pos, delimiters);
    if (*pos == '\0') return nullptr;
    char* token = pos;
    pos += std::strcspn(pos, delimiters);
    if (*pos != '\0') *pos++ = '\0';
    return token;
}

bool LineEnablesLogging(char* line) {
    for (char* c = line; *c != '\0'; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // A carriage return counts as a line end, so a file with Windows line
    // ends reads the same on every platform.
    char* pos = line;
    const char* key = NextToken(pos, " \t\r\n");
    if (key == nullptr || std::strcmp(key, kKey) != 0) return false;
    const char* value = NextToken(pos, " \t\r\n=");
    return value != nullptr && std::strcmp(value, "NONE") != 0;
}

}  // namespace

void CommandChannel::ReadLoggerSwitch() {
    loggerSwitch_->on = false;
    std::FILE* file = std::fopen(kIniPath, "r");
    if (file == nullptr) return;
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr)
        if (LineEnablesLogging(line)) loggerSwitch_->on = true;
    std::fclose(file);
}

}  // namespace RuvOr
