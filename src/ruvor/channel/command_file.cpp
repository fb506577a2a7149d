// SendCommandFile: a text file sent line by line as raw commands.
#include <cstdio>
#include <cstring>

#include "ruvor/channel/CommandChannel.h"
#include "ruvor/ruvor_errors.h"

namespace RuvOr {

int CommandChannel::SendCommandFile(const char* path) {
    if (path == nullptr) return RUVOR_ERROR_WAVE_LOAD;
    if (tester == nullptr) return RUVOR_ERROR_NULL_POINTER;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return RUVOR_ERROR_WAVE_LOAD;
    char line[256];
    while (true) {
        std::memset(line, 0, sizeof line);
        if (std::fgets(line, sizeof line, file) == nullptr) break;
        // Leading line ends skipped, the text cut at the next CR or LF, so
        // Windows line ends and blank lines send nothing extra.
        char* text = line + std::strspn(line, "\r\n");
        text[std::strcspn(text, "\r\n")] = '\0';
        if (*text != '\0') tester->MiscSendCmd(text, 1);
    }
    return std::fclose(file) == 0 ? 0 : RUVOR_ERROR_WAVE_LOAD;
}

}  // namespace RuvOr
