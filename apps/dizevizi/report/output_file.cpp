/*
 * Probes output paths ahead of time and writes a set of texts by way of temporary files.
 * CheckOutputPaths compares the paths with each other and hands each new one to CheckWritable,
 * which really opens files instead of reading permission bits. WriteOutputs works in two passes:
 * WriteWhole fills every temporary file, and the renames start only once all of them are complete.
 * Probe and write both take the name from TemporaryName. Problems travel as text, and an empty
 * string means success.
 */
#include "report/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "report/text_format.h"

namespace bench_tool {

namespace {

namespace fs = std::filesystem;

// The text followed by the system's reason for `error`, when there is one.
std::string WithReason(std::string why, int error) {
    if (error != 0) why += std::string(": ") + std::strerror(error);
    return why;
}

std::string WriteWhole(const std::string& path, const std::string& text) {
    // The stream gives no reason of its own; without the reset, a value left by an earlier call
    // could end up in the message.
    errno = 0;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return WithReason("cannot write " + path, errno);
    f << text;
    // Closing flushes the buffered text, so a full disk may show only here; the test below covers
    // both the insertion and the flush.
    f.close();
    if (!f) return WithReason("writing " + path + " failed", errno);
    return std::string();
}

std::string TemporaryName(const std::string& path) {
    // The process id keeps two running processes apart, and the unchanged folder keeps the later
    // rename within one directory.
    return path + TextFormat(".tmp-%ld", static_cast<long>(getpid()));
}

}  // namespace

std::string CheckWritable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return "cannot write " + path + ": a directory";
    // Must be taken before the probe, which creates a missing file.
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status))
        return "cannot write " + path + ": not a regular file";
    errno = 0;
    {
        // Append mode opens without truncating, so an existing file keeps its content.
        std::ofstream probe(path, std::ios::app | std::ios::binary);
        if (!probe) return WithReason("cannot write " + path, errno);
    }
    if (!existed) fs::remove(path, ec);
    // The temporary file goes beside it: the folder must take new files.
    const std::string temporary = TemporaryName(path);
    {
        std::ofstream probe(temporary, std::ios::binary);
        if (!probe) return WithReason("cannot write beside " + path, errno);
    }
    fs::remove(temporary, ec);
    return std::string();
}

std::vector<std::string> CheckOutputPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> problems;
    std::vector<fs::path> seen;
    for (const std::string& path : paths) {
        std::error_code ec;
        // Resolves the part of the path that exists and normalises the rest, so "out/a.csv" and
        // "out/../out/a.csv" compare equal even before the file is there.
        fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
        if (ec) canonical = path;
        bool twice = false;
        for (const fs::path& s : seen) twice |= s == canonical;
        seen.push_back(canonical);
        if (twice) {
            problems.push_back(path + " is given as more than one output");
            continue;
        }
        std::string why = CheckWritable(path);
        if (!why.empty()) problems.push_back(why);
    }
    return problems;
}

std::string WriteOutputs(const std::vector<OutputFile>& files) {
    std::vector<std::string> written;
    auto removeWritten = [&written]() {
        std::error_code ignored;
        for (const std::string& t : written) fs::remove(t, ignored);
    };
    for (const OutputFile& f : files) {
        const std::string temporary = TemporaryName(f.path);
        // Listed before the write, so that a half-written file is removed as well.
        written.push_back(temporary);
        std::string why = WriteWhole(temporary, f.text);
        if (!why.empty()) {
            removeWritten();
            return why + " (no output file was written)";
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (std::rename(written[i].c_str(), files[i].path.c_str()) != 0) {
            // Saved first, because the removals below can change errno.
            const int error = errno;
            // The first i temporaries have been renamed away already; a failure at i = 2 of 4
            // leaves entries 2 and 3 to remove.
            written.erase(written.begin(), written.begin() + static_cast<long>(i));
            removeWritten();
            return WithReason("cannot replace " + files[i].path, error);
        }
    }
    return std::string();
}

}  // namespace bench_tool
