#include "report/file_lock.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

namespace bench_tool {

namespace {

#ifdef _WIN32
int CloseFile(int fd) {
    return _close(fd);
}

int OpenForLock(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_NOINHERIT | _O_BINARY,
                 _S_IREAD | _S_IWRITE);
}

// Windows locks are mandatory: a lock on the bytes the recorder writes would
// refuse its own writes. The lock takes one byte far past any recording's
// end instead, which every writer of the file asks for the same way.
constexpr DWORD kLockOffsetHigh = 0x7fffffff;

// 0, or EWOULDBLOCK when another program holds the lock, or EIO.
int LockExclusive(int fd) {
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (file == INVALID_HANDLE_VALUE) return EBADF;
    OVERLAPPED at{};
    at.Offset = 0;
    at.OffsetHigh = kLockOffsetHigh;
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        return 0;
    const DWORD why = GetLastError();
    return why == ERROR_LOCK_VIOLATION || why == ERROR_IO_PENDING ? EWOULDBLOCK : EIO;
}
#else
int CloseFile(int fd) {
    return close(fd);
}

int OpenForLock(const std::string& path) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
}

int LockExclusive(int fd) {
    return flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}
#endif

}  // namespace

FileLock::~FileLock() {
    if (fd_ >= 0) CloseFile(fd_);
}

bool FileLock::Lock(const std::string& path, std::string& error) {
    if (fd_ >= 0) CloseFile(fd_);
    fd_ = OpenForLock(path);
    if (fd_ < 0) {
        error = path + ": cannot be created: " + std::strerror(errno);
        return false;
    }
    const int why = LockExclusive(fd_);
    if (why == 0) return true;
    CloseFile(fd_);
    fd_ = -1;
    error = why == EWOULDBLOCK ? path + ": another program is writing this recording"
                               : path + ": cannot be locked: " + std::strerror(why);
    return false;
}

}  // namespace bench_tool
