// The files a command writes, all or none: each is written to a temporary
// name beside it and renamed at the end, so a failure leaves every file as
// it was. A path that is a symbolic link is written where the link points
// (the link stays); "-" is standard output.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace bench_tool {

// The output path that means standard output.
constexpr const char kStandardOutput[] = "-";

// The file a path writes: the path itself, "-", or the end of its chain of
// links (its folders resolved). A link into a process's descriptors
// (/dev/stdout, /proc/self/fd/N) is refused: an empty text, else why not.
std::string ResolveOutputPath(const std::string& path, std::string& resolved);

// Whether the file can be written, checked before a command runs so that a
// wrong path costs no measurement: an empty text, else why not. Leaves an
// existing file as it is and creates none. Only regular files are written
// (a device or pipe cannot be replaced by a rename).
std::string CheckWritable(const std::string& path);

// Every problem of a set of output paths, one text each: a path named
// twice (also under another spelling or through a link), a path that
// cannot be written.
std::vector<std::string> CheckOutputPaths(const std::vector<std::string>& paths);

struct OutputFile {
    std::string path;
    std::string text;
};

// Writes every file to "<target>.tmp-<pid>" beside the file it replaces and
// renames them all once each is complete; on a failure removes the
// temporary files. The file named "-" goes to `standardOutput` once the
// others are in place. Empty text when done, else why not.
std::string WriteOutputs(const std::vector<OutputFile>& files, std::ostream& standardOutput);

}  // namespace bench_tool
