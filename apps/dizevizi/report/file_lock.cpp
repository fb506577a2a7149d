#include "report/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bench_tool {

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);
}

bool FileLock::Lock(const std::string& path, std::string& error) {
    if (fd_ >= 0) close(fd_);
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error = path + ": cannot be created: " + std::strerror(errno);
        return false;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    const int why = errno;
    close(fd_);
    fd_ = -1;
    error = why == EWOULDBLOCK ? path + ": another program is writing this recording"
                               : path + ": cannot be locked: " + std::strerror(why);
    return false;
}

}  // namespace bench_tool
