#include "shared/log_guard.h"

#include "shared/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Enough for any run of rotations to pass; only a file system on which an open file
// never matches its path would use them all, and it must not hold a writer for ever.
constexpr int kMaxTries = 10000;

bool still_at_path(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

} // namespace

LogGuard::LogGuard(const std::string& path, Mode mode) {
    const int flags = mode == Mode::Append ? (O_WRONLY | O_APPEND | O_CREAT) : O_RDWR;
    // Each time round, a rotation has put a new file in place (or the log was deleted)
    // while this writer waited for the lock.
    for (int attempt = 1;; ++attempt) {
        fd_ = open_and_lock(path, flags, mode == Mode::Append ? LOCK_SH : LOCK_EX, &error_);
        if (fd_ < 0 || attempt == kMaxTries || still_at_path(fd_, path)) {
            return;
        }
        ::close(fd_); // releases the lock too
        fd_ = -1;
    }
}

LogGuard::~LogGuard() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace sorvane
