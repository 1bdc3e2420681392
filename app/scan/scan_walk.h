// The NFD scan's walk over a folder tree by descriptors: every folder is opened
// relative to its parent without following links and checked to be the folder that
// was looked at, so nothing swapped in during the walk is entered. Memory is bounded by
// the depth: one listing per level, and at most a window of open descriptors (a
// folder far above the current one is opened again through ".." on the way back).
#pragma once

#include "app/scan/nfd_scan.h"

#include <string>
#include <string_view>

namespace sorvane {

class ScanWalkVisitor {
public:
    virtual ~ScanWalkVisitor() = default;
    // One entry that is a candidate, in walk order; `folder` is its folder's path text.
    virtual void entry(std::string_view folder, std::string_view name, bool is_directory) = 0;
    // A work tree left alone (it is no candidate).
    virtual void repository() = 0;
    // Entries handed over so far, for progress reports.
    virtual std::size_t examined() const = 0;
};

// Walks the tree below the folder open at `root_fd` (which it takes over). True when
// the walk ran to its end, false when `options.stop` ended it.
bool walk_scan_tree(int root_fd, const std::string& root_path, ScanWalkVisitor& visitor,
                    const ScanOptions& options);

} // namespace sorvane
