// All entries of one open directory, read completely before any is handled, so that
// renames made during a pass never disturb the iteration. The kernel's records are
// kept as read; a listing keeps its buffer when it is read again.
#pragma once

#include <cstddef>
#include <vector>

namespace sorvane {

class DirectoryListing {
public:
    struct Entry {
        const char* name;   // null-terminated, valid until the listing is read again
        unsigned char type; // DT_DIR, DT_LNK, DT_UNKNOWN, ...
        unsigned long inode;
    };

    // Reads every entry, from the first, in the order the file system returns them. Returns 0, or
    // the errno of the failed read (the listing is then empty).
    int read(int directory_fd);

    // The next entry other than "." and "..", in order; false at the end.
    bool next(Entry* entry);
    bool finished() const { return position_ >= records_.size(); }
    void skip_rest() { position_ = records_.size(); }
    // Back to the first entry, to go through the same listing once more.
    void rewind() { position_ = 0; }

    // What an entry is, a link told apart from what it leads to. Where the listing does
    // not say (DT_UNKNOWN) the file system is asked, relative to the open directory; an
    // entry it cannot tell is neither a link nor a directory.
    struct Kind {
        bool is_link = false;
        bool is_directory = false; // for a link: it leads to a directory
    };
    static Kind kind_of(int directory_fd, const Entry& entry);

private:
    std::vector<char> records_;
    size_t position_ = 0;
};

} // namespace sorvane
