/*
 * Construction saves the current directory, then creates a uniquely named one under the system's
 * temp directory and moves into it; destruction goes back and deletes it. The current directory
 * belongs to the whole process, so live objects must be nested.
 */
#include "TempWorkDir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

TempWorkDir::TempWorkDir() : previous_(fs::current_path()) {
    static std::atomic<unsigned> counter{0};
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream name;
    name << "dizevizi-test-" << tick << "-" << counter++;
    dir_ = fs::temp_directory_path() / name.str();
    fs::create_directories(dir_);
    fs::current_path(dir_);
}

TempWorkDir::~TempWorkDir() {
    std::error_code ignored;
    // Leave first: some platforms refuse to delete a directory that is still current.
    fs::current_path(previous_, ignored);
    fs::remove_all(dir_, ignored);
}

void TempWorkDir::WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(dir_ / name, std::ios::binary);
    out << content;
}

std::string TempWorkDir::ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name);  // text mode: logs are text files
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
