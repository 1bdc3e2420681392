// All entry names of one open directory, read completely before any is handled, so
// that renames made during a pass never disturb the iteration. Names are kept in one
// buffer to keep a wide directory cheap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class DirectoryListing {
public:
    // Reads every entry except "." and ".." in the order the file system returns
    // them. Returns 0, or the errno of the failed read (the listing is then empty).
    int read(int directory_fd);

    size_t size() const { return entries_.size(); }
    // Null-terminated, valid while the listing lives.
    const char* name(size_t index) const { return names_.data() + entries_[index].offset; }
    std::string_view name_view(size_t index) const { return {name(index), entries_[index].length}; }
    // The dirent type (DT_DIR, DT_LNK, DT_UNKNOWN, ...).
    unsigned char type(size_t index) const { return entries_[index].type; }

private:
    struct Entry {
        uint32_t offset;
        uint16_t length;
        unsigned char type;
    };
    std::vector<char> names_;
    std::vector<Entry> entries_;
};

} // namespace sorvane
