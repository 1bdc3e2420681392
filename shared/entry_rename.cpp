#include "shared/entry_rename.h"

#include "shared/paths.h"
#include "shared/system_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Whether the folder lists an entry spelt exactly `name`; nullopt when it cannot be
// read.
std::optional<bool> lists_name(int directory_fd, const char* name) {
    const int fd = ::openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    bool found = false;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, name) == 0) {
            found = true;
            break;
        }
    }
    const bool failed = !found && errno != 0;
    ::closedir(dir);
    if (failed) {
        return std::nullopt;
    }
    return found;
}

enum class Spelling {
    OtherEntry, // the target name is an entry of its own (a hard link included)
    SameEntry,  // both spellings reach one directory entry
    Unknown,    // the folder could not be read to tell
};

// Both names lead to one object: either the file system ignores the difference in
// spelling (one entry), or they are two links to one inode (two entries). A single
// link or a folder (which cannot be hard-linked) is one entry; otherwise the listing
// decides.
Spelling spelling_of(int directory_fd, const char* new_name, const struct stat& source) {
    if (S_ISDIR(source.st_mode) || source.st_nlink <= 1) {
        return Spelling::SameEntry;
    }
    const auto listed = lists_name(directory_fd, new_name);
    if (!listed) {
        return Spelling::Unknown;
    }
    return *listed ? Spelling::OtherEntry : Spelling::SameEntry;
}

bool same_directory(int a, int b) {
    struct stat sa {};
    struct stat sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Only a change of spelling of one entry is left to plain rename(), which does
// nothing at all for two links to one inode: it counts once the old spelling is gone.
RenameOutcome respell(int directory_fd, const char* name, const char* new_name, int* error_number) {
    if (::renameat(directory_fd, name, directory_fd, new_name) != 0) {
        *error_number = errno;
        return RenameOutcome::Failed;
    }
    const auto still_listed = lists_name(directory_fd, name);
    if (still_listed && *still_listed) {
        *error_number = EEXIST;
        return RenameOutcome::Failed;
    }
    return RenameOutcome::Renamed;
}

// The one rule of both entry points: the kernel's refusal first; when the target
// exists, a plain rename only when both names are one entry (of one folder).
RenameOutcome rename_in(int directory_fd, const char* name, int new_directory_fd, const char* new_name,
                        int* error_number) {
    if (::renameat2(directory_fd, name, new_directory_fd, new_name, RENAME_NOREPLACE) == 0) {
        return RenameOutcome::Renamed;
    }
    const int error = errno;
    if (error != EEXIST) {
        *error_number = error;
        return RenameOutcome::Failed;
    }
    struct stat ss {};
    struct stat st {};
    const bool same = ::fstatat(directory_fd, name, &ss, AT_SYMLINK_NOFOLLOW) == 0 &&
                      ::fstatat(new_directory_fd, new_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                      ss.st_dev == st.st_dev && ss.st_ino == st.st_ino;
    if (!same || (new_directory_fd != directory_fd && !same_directory(directory_fd, new_directory_fd)) ||
        spelling_of(directory_fd, new_name, ss) != Spelling::SameEntry) {
        return RenameOutcome::TargetExists;
    }
    return respell(directory_fd, name, new_name, error_number);
}

// The folder that holds `path`, for the *at() calls (never followed further than the
// path itself says).
int open_parent(const std::string& path) {
    return ::open(std::string(parent_path(path)).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

bool has_real_name_collision(const std::string& source, const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) {
        return false;
    }
    struct stat ss {};
    struct stat lt {};
    if (::lstat(source.c_str(), &ss) != 0 || ::lstat(target.c_str(), &lt) != 0 || ss.st_dev != lt.st_dev ||
        ss.st_ino != lt.st_ino) {
        return true; // another entry, or the source vanished: a clash either way
    }
    const int directory_fd = open_parent(source);
    const int new_directory_fd = directory_fd < 0 ? -1 : open_parent(target);
    const std::string new_name(base_name(target));
    const bool one_entry = new_directory_fd >= 0 && same_directory(directory_fd, new_directory_fd) &&
                           spelling_of(directory_fd, new_name.c_str(), ss) == Spelling::SameEntry;
    for (const int fd : {directory_fd, new_directory_fd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return !one_entry;
}

RenameOutcome rename_entry_no_replace(const std::string& source, const std::string& target,
                                      std::string* error) {
    int error_number = 0;
    RenameOutcome outcome = RenameOutcome::Failed;
    const int directory_fd = open_parent(source);
    const int new_directory_fd = directory_fd < 0 ? -1 : open_parent(target);
    if (new_directory_fd >= 0) {
        const std::string name(base_name(source));
        const std::string new_name(base_name(target));
        outcome = rename_in(directory_fd, name.c_str(), new_directory_fd, new_name.c_str(), &error_number);
    } else {
        error_number = errno;
    }
    for (const int fd : {directory_fd, new_directory_fd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    if (outcome == RenameOutcome::Failed && error) {
        *error = errno_message(error_number, source, target);
    }
    return outcome;
}

RenameOutcome rename_entry_no_replace_at(int directory_fd, const char* name, const char* new_name,
                                         int* error_number) {
    int error = 0;
    const RenameOutcome outcome = rename_in(directory_fd, name, directory_fd, new_name, &error);
    if (outcome == RenameOutcome::Failed && error_number) {
        *error_number = error;
    }
    return outcome;
}

RenameOutcome foresee_rename_at(int directory_fd, const char* name, const char* new_name, int* error_number) {
    const auto failed = [error_number](int error) {
        if (error_number) {
            *error_number = error;
        }
        return RenameOutcome::Failed;
    };
    struct stat ss {};
    if (::fstatat(directory_fd, name, &ss, AT_SYMLINK_NOFOLLOW) != 0) {
        return failed(errno);
    }
    if (::faccessat(directory_fd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        return failed(errno);
    }
    struct stat st {};
    if (::fstatat(directory_fd, new_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? RenameOutcome::Renamed : failed(errno);
    }
    // The same test as after the kernel's refusal in rename_in.
    const bool same = ss.st_dev == st.st_dev && ss.st_ino == st.st_ino;
    if (!same || spelling_of(directory_fd, new_name, ss) != Spelling::SameEntry) {
        return RenameOutcome::TargetExists;
    }
    return RenameOutcome::Renamed;
}

} // namespace sorvane
