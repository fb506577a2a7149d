// The table of spool uploads killed at random points: records spooled a
// few at a time, each upload a process killed after a random moment, then
// one upload to the end; the store then holds every record once, whole.
#pragma once

#include <filesystem>
#include <string>

namespace line_bench {

// The rows for SQLite (a file in `dir`) and, when `pg` names a server, a
// database of its own there.
void UploadTable(const std::filesystem::path& dir, int uploads, const std::string& pg);

}  // namespace line_bench
