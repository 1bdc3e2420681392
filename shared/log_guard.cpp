#include "shared/log_guard.h"

#include "shared/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// A file replaced again and again by others cannot hold up a writer for ever: after
// this many tries it writes to the file it holds.
constexpr int kMaxTries = 100;

bool still_at_path(int fd, const std::string& path) {
    struct stat held{};
    struct stat named{};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

int open_for(const std::string& path, LogGuard::Mode mode, std::string* error) {
    if (mode == LogGuard::Mode::Rotate) {
        return open_and_lock(path, O_RDWR, LOCK_EX, error);
    }
    // Readable, so the writer can see whether the last line was finished; a log that
    // may only be written is still appended to.
    const int fd = open_and_lock(path, O_RDWR | O_APPEND | O_CREAT, LOCK_SH, error);
    return fd >= 0 ? fd : open_and_lock(path, O_WRONLY | O_APPEND | O_CREAT, LOCK_SH, error);
}

} // namespace

LogGuard::LogGuard(const std::string& path, Mode mode) {
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        error_.clear();
        fd_ = open_for(path, mode, &error_);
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
