#include "shared/entry_rename.h"

#include "shared/system_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace sorvane {
namespace {

bool same_object(const std::string& a, const std::string& b, bool* comparable) {
    struct stat sa{}, sb{};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) {
        *comparable = false;
        return false;
    }
    *comparable = true;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

bool has_real_name_collision(const std::string& source, const std::string& target) {
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0) {
        return false;
    }
    bool comparable = false;
    const bool same = same_object(source, target, &comparable);
    return !comparable || !same;
}

RenameOutcome rename_entry_no_replace(const std::string& source, const std::string& target, std::string* error) {
    struct stat st{};
    if (::lstat(target.c_str(), &st) == 0) {
        struct stat ss{};
        // The target name finds the source itself: the entry only changes its spelling.
        if (::lstat(source.c_str(), &ss) == 0 && ss.st_dev == st.st_dev && ss.st_ino == st.st_ino) {
            if (::rename(source.c_str(), target.c_str()) == 0) {
                return RenameOutcome::Renamed;
            }
            if (error) {
                *error = errno_message(errno, source, target);
            }
            return RenameOutcome::Failed;
        }
    }
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return RenameOutcome::Renamed;
    }
    if (errno == EEXIST) {
        return RenameOutcome::TargetExists;
    }
    if (error) {
        *error = errno_message(errno, source, target);
    }
    return RenameOutcome::Failed;
}

RenameOutcome rename_entry_no_replace_at(int directory_fd, const char* name, const char* new_name,
                                         int* error_number) {
    if (::renameat2(directory_fd, name, directory_fd, new_name, RENAME_NOREPLACE) == 0) {
        return RenameOutcome::Renamed;
    }
    int error = errno;
    if (error == EEXIST) {
        struct stat ss{}, st{};
        const bool same = ::fstatat(directory_fd, name, &ss, AT_SYMLINK_NOFOLLOW) == 0 &&
                          ::fstatat(directory_fd, new_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          ss.st_dev == st.st_dev && ss.st_ino == st.st_ino;
        if (!same) {
            return RenameOutcome::TargetExists;
        }
        // The target name finds the source itself: the entry only changes its spelling.
        if (::renameat(directory_fd, name, directory_fd, new_name) == 0) {
            return RenameOutcome::Renamed;
        }
        error = errno;
    }
    if (error_number) {
        *error_number = error;
    }
    return RenameOutcome::Failed;
}

} // namespace sorvane
