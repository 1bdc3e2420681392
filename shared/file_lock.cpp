#include "shared/file_lock.h"

#include "shared/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sorvane {

FileLock::FileLock(const std::string& path, Mode mode) {
    // O_CLOEXEC: a child started while the lock is held must not inherit it.
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error_ = errno_message(errno, path);
        return;
    }
    const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX;
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error_ = errno_message(errno, path);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace sorvane
