// The files a command writes, all or none: each is written to a temporary
// name beside it and renamed at the end, so a failure leaves every file as
// it was.
#pragma once

#include <string>
#include <vector>

namespace bench_tool {

// Whether the file can be written, checked before a command runs so that a
// wrong path costs no measurement: an empty text, else why not. Leaves an
// existing file as it is and creates none. Only regular files are written
// (a device or pipe cannot be replaced by a rename).
std::string CheckWritable(const std::string& path);

// Every problem of a set of output paths, one text each: a path named
// twice (also under another spelling), a path that cannot be written.
std::vector<std::string> CheckOutputPaths(const std::vector<std::string>& paths);

struct OutputFile {
    std::string path;
    std::string text;
};

// Writes every file to "<path>.tmp-<pid>" and renames them all once each is
// complete; on a failure removes the temporary files. Empty text when done,
// else why not.
std::string WriteOutputs(const std::vector<OutputFile>& files);

}  // namespace bench_tool
