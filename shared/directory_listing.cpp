/*
 * Reads a directory's raw kernel records into one buffer and then walks through them. A successful
 * read has to come before next can give entries, and kind_of needs the descriptor of the same
 * directory, because it looks entries up by name.
 */
#include "shared/directory_listing.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace sorvane {
namespace {

bool is_dot_or_dot_dot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

int DirectoryListing::read(int directory_fd) {
    records_.clear();
    position_ = 0;
    // From the start, also when the descriptor was listed before.
    if (::lseek(directory_fd, 0, SEEK_SET) < 0) {
        return errno;
    }
    alignas(dirent64) char chunk[32768];
    for (;;) {
        const ssize_t n = ::getdents64(directory_fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            records_.clear();
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        // Records are self-contained and 8-byte sized, so chunks can be joined.
        records_.insert(records_.end(), chunk, chunk + n);
    }
}

bool DirectoryListing::next(Entry* entry) {
    while (position_ < records_.size()) {
        const auto* record = reinterpret_cast<const dirent64*>(records_.data() + position_);
        // Records differ in size with the length of the name, so the step comes from the record
        // itself. It is taken before the dot check, or a skipped entry would be met again without
        // end.
        position_ += record->d_reclen;
        if (!is_dot_or_dot_dot(record->d_name)) {
            *entry = {record->d_name, record->d_type, static_cast<unsigned long>(record->d_ino)};
            return true;
        }
    }
    return false;
}

DirectoryListing::Kind DirectoryListing::kind_of(int directory_fd, const Entry& entry) {
    Kind kind{entry.type == DT_LNK, entry.type == DT_DIR};
    if (entry.type == DT_UNKNOWN) {
        struct stat own {};
        if (::fstatat(directory_fd, entry.name, &own, AT_SYMLINK_NOFOLLOW) == 0) {
            kind.is_link = S_ISLNK(own.st_mode);
            kind.is_directory = S_ISDIR(own.st_mode);
        }
    }
    if (kind.is_link) {
        struct stat target {};
        // Without AT_SYMLINK_NOFOLLOW the call follows the link, so the answer describes its
        // target; a link whose target is gone is not a directory.
        kind.is_directory = ::fstatat(directory_fd, entry.name, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    return kind;
}

} // namespace sorvane
