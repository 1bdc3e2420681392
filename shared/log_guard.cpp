#include "shared/log_guard.h"

#include "shared/file_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sorvane {

LogGuard::LogGuard(const std::string& path, Mode mode) {
    const int flags = mode == Mode::Append ? (O_WRONLY | O_APPEND | O_CREAT) : O_RDWR;
    fd_ = open_and_lock(path, flags, mode == Mode::Append ? LOCK_SH : LOCK_EX, &error_);
}

LogGuard::~LogGuard() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace sorvane
