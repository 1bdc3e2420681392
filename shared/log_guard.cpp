#include "shared/log_guard.h"

#include "shared/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sorvane {

LogGuard::LogGuard(const std::string& path, Mode mode) {
    const int flags = mode == Mode::Append ? (O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC) : (O_RDWR | O_CLOEXEC);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        error_ = errno_message(errno, path);
        return;
    }
    const int operation = mode == Mode::Append ? LOCK_SH : LOCK_EX;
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

LogGuard::~LogGuard() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace sorvane
