// SendCommandFile: a text file sent line by line as raw commands.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "channel/CommandChannel.h"
#include "codes/ruvor_errors.h"

namespace RuvOr {
namespace {

// True when the open file is a regular file. Opening a folder succeeds on
// some systems (and reads as empty), fails on others: both refuse it here.
bool IsRegularFile(std::FILE* file) {
#if defined(_WIN32)
    struct _stat info;
    return _fstat(_fileno(file), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat info;
    return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
#endif
}

}  // namespace

int CommandChannel::SendCommandFile(const char* path) {
    if (path == nullptr) return RUVOR_ERROR_WAVE_LOAD;
    if (tester == nullptr) return RUVOR_ERROR_NULL_POINTER;
    // Binary, so that every platform reads the same bytes: text mode on
    // Windows would end the file at a Ctrl-Z byte. CR LF is handled below.
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return RUVOR_ERROR_WAVE_LOAD;
    if (!IsRegularFile(file)) {
        // Nothing was read or written; the close cannot change the outcome.
        (void)std::fclose(file);
        return RUVOR_ERROR_WAVE_LOAD;
    }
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
