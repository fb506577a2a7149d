// The files a sweep writes (CSV, JSON, plot).
#pragma once

#include <string>

namespace bench_tool {

// Whether the file can be written, checked before a sweep runs so that a
// wrong path costs no sweep: an empty text, else why not. Leaves an
// existing file as it is and creates none.
std::string CheckWritable(const std::string& path);

// Writes text to a file; an empty text when done, else why not.
std::string WriteFile(const std::string& path, const std::string& text);

}  // namespace bench_tool
