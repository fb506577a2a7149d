// Reads a recording file into its operations. Everything the replayer needs
// is checked here, so a cut, corrupt or foreign file is refused with a
// message naming its line, and replay never meets a malformed entry.
#pragma once

#include <string>
#include <vector>

#include "recorded_operation.h"

namespace recording {

// Largest capture or table a recording may hold, in values per array.
constexpr size_t kMaxRecordedValues = 8u << 20;
// Longest an operation may have taken (a day), ms.
constexpr uint64_t kMaxOperationMs = 86400000;

// Parses the text of a recording. On failure returns false with a message
// such as "line 7: not JSON (the line is cut or corrupt)".
bool ParseRecording(const std::string& text, Recording& recording, std::string& error);

// Reads and parses a recording file; the message names the file.
bool ReadRecordingFile(const std::string& path, Recording& recording, std::string& error);

}  // namespace recording
