/*
 * Reads a directory into one buffer of NUL-terminated names and a list of entries holding offset,
 * length and type.
 */
#include "converter/directory_listing.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>

namespace sorvane {

// Returns 0 or an errno value, with both lists empty on error. Reading starts at the descriptor's
// current position, so one already read to its end gives no names.
int DirectoryListing::read(int directory_fd) {
    names_.clear();
    entries_.clear();
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(directory_fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            names_.clear();
            entries_.clear();
            return error;
        }
        if (n == 0) {
            return 0;
        }
        for (ssize_t position = 0; position < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + position);
            position += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            const size_t length = std::strlen(name);
            // Offsets are 32-bit, so the names with their NULs must fit that range: "ab" and then
            // "c" start at 0 and 3.
            if (names_.size() + length + 1 > UINT32_MAX) {
                names_.clear();
                entries_.clear();
                return EOVERFLOW;
            }
            entries_.push_back({static_cast<uint32_t>(names_.size()), static_cast<uint16_t>(length), entry->d_type});
            names_.insert(names_.end(), name, name + length + 1);
        }
    }
}

} // namespace sorvane
