// The guard every writer of the central log agrees on: appends hold a shared flock
// on the log file itself, a rotation holds it exclusively while it reads and
// rewrites. Appends never wait for each other, and none can fall between a
// rotation's read and its rewrite. A rotation puts the rewritten log in place with a
// rename, so a guard is only taken once the file it locked is still the one at the
// path; a writer that waited on a file that was replaced or deleted meanwhile opens
// the path again. The log is never opened through a symbolic link (see open_and_lock):
// a link planted at its name is refused, never written through.
#pragma once

#include <string>

namespace sorvane {

class LogGuard {
public:
    enum class Mode {
        Append, // opened for appending, created when missing, shared lock
        Rotate, // opened for reading and writing, never created, exclusive lock
    };

    LogGuard(const std::string& path, Mode mode);
    ~LogGuard();
    LogGuard(const LogGuard&) = delete;
    LogGuard& operator=(const LogGuard&) = delete;

    bool locked() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace sorvane
