#include "shared/file_lock.h"

#include "shared/file_io.h"
#include "shared/system_error.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sorvane {

int open_and_lock(const std::string& path, int flags, int operation, std::string* error) {
    // Never through a symbolic link, never waiting on a FIFO: the lock and the log live
    // in the private configuration folder, and nothing planted there may make a writer
    // touch another file or hang.
    const int fd = open_regular_file(path, flags, 0600, error);
    if (fd < 0) {
        return -1;
    }
    int rc;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        *error = errno_message(errno, path);
        ::close(fd);
        return -1;
    }
    return fd;
}

FileLock::FileLock(const std::string& path, Mode mode) {
    // O_CLOEXEC (added by open_and_lock): a child started while the lock is held must
    // not inherit it.
    fd_ = mode == Mode::Shared ? open_and_lock(path, O_RDONLY | O_CREAT, LOCK_SH, &error_)
                               : open_and_lock(path, O_RDWR | O_APPEND | O_CREAT, LOCK_EX, &error_);
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace sorvane
