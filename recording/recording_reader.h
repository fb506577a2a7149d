// Reads a recording file into its operations. Everything the replayer needs
// is checked here, so a cut, corrupt or foreign file is refused with a
// message naming its line, and replay never meets a malformed entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recorded_operation.h"

namespace recording {

// Largest capture or table a recording may hold, in values per array.
constexpr size_t kMaxRecordedValues = 8u << 20;
// Longest an operation may have taken (a day), ms.
constexpr uint64_t kMaxOperationMs = 86400000;

// What a recording may take: one line (a capture of 2 M samples per
// analyser fits) and the whole file. A reader holds one line at a time and
// the operations decoded so far, so these bound its memory too, within what
// a 32-bit process has.
struct ReadLimits {
    size_t lineBytes = size_t{64} << 20;       // 64 MiB
    uint64_t fileBytes = uint64_t{256} << 20;  // 256 MiB
};

// Parses the text of a recording. On failure returns false with a message
// such as "line 7: not JSON (the line is cut or corrupt)", or one naming the
// limit the text passes.
bool ParseRecording(const std::string& text, Recording& recording, std::string& error,
                    const ReadLimits& limits = {});

// Reads and parses a recording file line by line, never holding more than
// one line of its text; a file (a device such as /dev/zero too) that passes
// a limit is refused as soon as it does. The message names the file.
bool ReadRecordingFile(const std::string& path, Recording& recording, std::string& error,
                       const ReadLimits& limits = {});

}  // namespace recording
