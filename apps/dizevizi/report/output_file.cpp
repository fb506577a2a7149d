/*
 * Checks output paths and writes the files in two phases: every text goes to a temporary file
 * first, and only when all are complete are they renamed onto their targets. ResolveOutputPath is
 * the common first step of checking and writing, so both work on the file at the end of a chain of
 * links. Functions report by text, where an empty string means success. Messages from the checks
 * name the path as the caller gave it.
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

// Links followed before a path counts as a loop.
constexpr int kMaxLinks = 40;

// The text followed by the system's reason for `error`, when there is one.
std::string WithReason(std::string why, int error) {
    if (error != 0) why += std::string(": ") + std::strerror(error);
    return why;
}

std::string WriteWhole(const std::string& path, const std::string& text) {
    // Cleared first because a stream may fail without setting errno, and a value left by an
    // earlier call would then be given as the reason.
    errno = 0;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return WithReason("cannot write " + path, errno);
    f << text;
    // Closed before the last test, since buffered text may reach the disk only now and a full disk
    // would show up here.
    f.close();
    if (!f) return WithReason("writing " + path + " failed", errno);
    return std::string();
}

// The name stays in the target's folder, so the rename does not cross file systems, where it would
// fail. The process id keeps two programs apart, but one process writing the same target twice
// would use one name for both; CheckOutputPaths reports such pairs.
std::string TemporaryName(const std::string& path) {
    return path + TextFormat(".tmp-%ld", static_cast<long>(getpid()));
}

// A link into a process's descriptors (/dev/stdout, /proc/self/fd/1): the
// file behind it is open already, and replacing it would lose the output.
bool IsDescriptorPath(const fs::path& p) {
    // Normalised first so that spellings such as "/dev/../proc/self/fd/1" are caught. Everything
    // below /proc/ is refused, not just descriptors.
    const std::string text = p.lexically_normal().string();
    return text.rfind("/proc/", 0) == 0 || text.rfind("/dev/fd/", 0) == 0;
}

}  // namespace

std::string ResolveOutputPath(const std::string& path, std::string& resolved) {
    // Set at once, so on a refusal the caller finds the path as given.
    resolved = path;
    if (path == kStandardOutput) return std::string();
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) return "cannot write " + path + ": " + ec.message();
    for (int hops = 0;; ++hops) {
        // Asked at every hop and before the link is read: /dev/stdout shows what it is only after
        // one step, and /proc/self/fd/1 is itself a link that would lead on to the open file's
        // name.
        if (IsDescriptorPath(p))
            return "cannot write " + path +
                   ": it names an open descriptor; give \"-\" for "
                   "standard output";
        // A path that does not exist is no link either, so a new file, or the missing target of a
        // link, ends the loop normally.
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        if (hops == kMaxLinks) return "cannot write " + path + ": too many symbolic links";
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return "cannot write " + path + ": " + ec.message();
        // A relative target counts from the link's folder, not the working directory:
        // /out/latest.json pointing to runs/7.json gives /out/runs/7.json.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    // The folders on the way may be links too; the file itself is none now.
    const fs::path real = fs::weakly_canonical(p, ec);
    resolved = (ec ? p : real).string();
    return std::string();
}

std::string CheckWritable(const std::string& path) {
    std::string target;
    const std::string refused = ResolveOutputPath(path, target);
    if (!refused.empty()) return refused;
    if (target == kStandardOutput) return std::string();
    std::error_code ec;
    const fs::file_status status = fs::status(target, ec);
    if (fs::is_directory(status)) return "cannot write " + path + ": a directory";
    // Remembered before the probe, which creates a missing file; only a file the probe made may be
    // removed again.
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status))
        return "cannot write " + path + ": not a regular file";
    errno = 0;
    {
        // Append mode opens the file without cutting it. A rename needs rights on the folder only,
        // so this is the step that refuses a read-only file.
        std::ofstream probe(target, std::ios::app | std::ios::binary);
        if (!probe) return WithReason("cannot write " + path, errno);
    }
    if (!existed) fs::remove(target, ec);
    // The temporary file goes beside it: the folder must take new files.
    const std::string temporary = TemporaryName(target);
    {
        std::ofstream probe(temporary, std::ios::binary);
        if (!probe) return WithReason("cannot write beside " + path, errno);
    }
    fs::remove(temporary, ec);
    return std::string();
}

std::vector<std::string> CheckOutputPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> problems;
    std::vector<std::string> seen;
    for (const std::string& path : paths) {
        std::string target;
        const std::string refused = ResolveOutputPath(path, target);
        if (!refused.empty()) {
            problems.push_back(refused);
            continue;
        }
        bool twice = false;
        // Resolved paths are compared, so a link and its target count as one file, and so does "-"
        // given twice. The later mention is the one reported, and it is not probed again.
        for (const std::string& s : seen) twice |= s == target;
        seen.push_back(target);
        if (twice) {
            problems.push_back(path + " is given as more than one output");
            continue;
        }
        std::string why = CheckWritable(path);
        if (!why.empty()) problems.push_back(why);
    }
    return problems;
}

std::string WriteOutputs(const std::vector<OutputFile>& files, std::ostream& standardOutput) {
    struct Pending {
        std::string target, temporary;
    };
    std::vector<Pending> written;
    // Removes the temporaries from index `from` on; its own errors are ignored so that the first
    // failure is the one reported.
    auto removeWritten = [&written](size_t from) {
        std::error_code ignored;
        for (size_t i = from; i < written.size(); ++i) fs::remove(written[i].temporary, ignored);
    };
    const std::string* toStandardOutput = nullptr;
    for (const OutputFile& f : files) {
        std::string target;
        std::string why = ResolveOutputPath(f.path, target);
        if (why.empty() && target == kStandardOutput) {
            // Points into `files`, which outlives the call. The text is held back until the
            // renames are done.
            toStandardOutput = &f.text;
            continue;
        }
        if (why.empty()) {
            // Listed before it is written, so that a half-written temporary is removed as well.
            written.push_back({target, TemporaryName(target)});
            why = WriteWhole(written.back().temporary, f.text);
        }
        if (!why.empty()) {
            removeWritten(0);
            return why + " (no output file was written)";
        }
    }
    // Renamed onto the file a link points to: the link stays a link.
    for (size_t i = 0; i < written.size(); ++i) {
        if (std::rename(written[i].temporary.c_str(), written[i].target.c_str()) != 0) {
            // Saved before the clean-up, whose own calls may change errno. Entries before i have
            // been renamed already, so only those from i on still have a temporary file.
            const int error = errno;
            removeWritten(i);
            return WithReason("cannot replace " + written[i].target, error);
        }
    }
    if (toStandardOutput != nullptr) {
        standardOutput << *toStandardOutput;
        // Flushed so that a failed write shows in the test below and not after the function has
        // returned.
        standardOutput.flush();
        if (!standardOutput) return "writing the standard output failed";
    }
    return std::string();
}

}  // namespace bench_tool
