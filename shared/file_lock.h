// Whole-file advisory lock (flock semantics) held for the lifetime of the object.
// Each instance opens the lock file anew, so it also separates threads of one process.
#pragma once

#include <string>

namespace sorvane {

// Opens the file with `flags` (O_CLOEXEC and O_NOFOLLOW are added; a file it creates
// gets mode 0600) and takes the flock `operation`, waiting as long as it takes.
// Returns the descriptor, or -1 with `error` set.
int open_and_lock(const std::string& path, int flags, int operation, std::string* error);

class FileLock {
public:
    enum class Mode { Shared, Exclusive };

    // Opens (creating it when missing) and locks the file, waiting as long as it takes.
    // A shared lock is taken on a read-only descriptor, so a lock file that may not be
    // written still lets readers in. On failure locked() is false and error() describes
    // why.
    FileLock(const std::string& path, Mode mode);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    std::string error_;
};

} // namespace sorvane
