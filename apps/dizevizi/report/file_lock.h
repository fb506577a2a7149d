// An exclusive lock on a file another process may write at the same time
// (a recording): the first program takes it, a second is refused instead of
// writing lines into the same file.
#pragma once

#include <string>

namespace bench_tool {

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating it, leaving what it holds) and locks the file; held
    // until this object goes. False with why not in `error`.
    bool Lock(const std::string& path, std::string& error);

private:
    int fd_ = -1;
};

}  // namespace bench_tool
