#include "report/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace bench_tool {

namespace {

// The text followed by the system's reason for `error`, when there is one.
std::string WithReason(std::string why, int error) {
    if (error != 0) why += std::string(": ") + std::strerror(error);
    return why;
}

}  // namespace

std::string CheckWritable(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return "cannot write " + path + ": a directory";
    const bool existed = std::filesystem::exists(path, ec);
    errno = 0;
    {
        std::ofstream probe(path, std::ios::app | std::ios::binary);
        if (!probe) return WithReason("cannot write " + path, errno);
    }
    if (!existed) std::filesystem::remove(path, ec);
    return std::string();
}

std::string WriteFile(const std::string& path, const std::string& text) {
    errno = 0;
    std::ofstream f(path, std::ios::binary);
    if (!f) return WithReason("cannot write " + path, errno);
    f << text;
    f.close();
    if (!f) return WithReason("writing " + path + " failed", errno);
    return std::string();
}

}  // namespace bench_tool
