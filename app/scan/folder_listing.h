// One folder as a top-down walk reaches it: its path and its entries, split into
// folders and everything else.
#pragma once

#include <string>
#include <vector>

namespace sorvane {

// The visitor of a walk may remove entries of `dirs`; only the remaining ones that are
// not links are entered.
struct FolderListing {
    struct Entry {
        std::string name;
        bool is_link = false; // a symbolic link (listed by what it points at, never entered)
    };

    std::string path;
    std::vector<Entry> dirs;
    std::vector<Entry> files;
};

} // namespace sorvane
