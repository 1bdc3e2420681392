/*
 * Decides whether a directory is a version-control work tree by probing it for each metadata name
 * in turn. The path overload opens the directory and passes its descriptor to the other overload,
 * which stops at the first name is_repository_metadata accepts. That check compares the name, then
 * the entry's type, and reads content only for a regular ".git". An open, stat or read that fails
 * counts as no metadata.
 */
#include "shared/repository_rules.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

constexpr std::array<std::string_view, 6> kMetadataNames = {".git", ".hg",    ".svn",
                                                            ".bzr", "_darcs", ".pijul"};

bool starts_with_gitdir(int directory_fd, const char* name) {
    // The entry may have changed since the caller's fstatat: O_NOFOLLOW refuses a link, O_NONBLOCK
    // keeps a FIFO from blocking the open, and the type is tested again on the descriptor.
    const int fd = ::openat(directory_fd, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    constexpr std::string_view kPrefix = "gitdir:";
    char head[kPrefix.size()] = {};
    struct stat status {};
    bool result = false;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        const ssize_t got = ::read(fd, head, sizeof head);
        // A file shorter than the seven bytes of the prefix gives a smaller count and is refused.
        result =
            got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kPrefix.data(), sizeof head) == 0;
    }
    ::close(fd);
    return result;
}

} // namespace

bool is_repository_metadata_name(std::string_view name) {
    for (std::string_view metadata : kMetadataNames) {
        if (name == metadata) {
            return true;
        }
    }
    return false;
}

bool is_repository_metadata(int directory_fd, std::string_view name) {
    if (!is_repository_metadata_name(name)) {
        return false;
    }
    // A string_view need not end in a null byte, which fstatat and openat require.
    const std::string name_text(name);
    struct stat status {};
    if (::fstatat(directory_fd, name_text.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        return true;
    }
    return name == ".git" && S_ISREG(status.st_mode) && starts_with_gitdir(directory_fd, name_text.c_str());
}

bool is_work_tree(int directory_fd) {
    for (std::string_view name : kMetadataNames) {
        if (is_repository_metadata(directory_fd, name)) {
            return true;
        }
    }
    return false;
}

bool is_work_tree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool result = is_work_tree(fd);
    ::close(fd);
    return result;
}

} // namespace sorvane
