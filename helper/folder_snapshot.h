// One look at a watched folder's tree as a flat list: every recorded entry with its
// path, modification time and whether its name is Hangul in NFD, in walk order. Paths
// are kept in one buffer so that a snapshot of 100,000 entries stays a few megabytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class FolderTree;

struct EntryRecord {
    double mtime = 0;    // seconds since the epoch (of the target, for a symbolic link)
    bool is_nfd = false; // the helper's Hangul NFD test on the entry's own name
};

class FolderSnapshot {
public:
    void add(std::string_view path, const EntryRecord& record);
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view path(size_t index) const;
    const EntryRecord& record(size_t index) const { return entries_[index].record; }

private:
    struct Entry {
        uint64_t offset;
        uint32_t length;
        EntryRecord record;
    };
    std::string paths_;
    std::vector<Entry> entries_;
};

// The tree's entries in walk order, below the folder path `root_path`.
FolderSnapshot flatten(const FolderTree& tree, const std::string& root_path);

// Walks the tree under `folder` top-down, depth first: per directory its files, then its
// subdirectories, each subdirectory walked completely before the next. ".app" folders
// are neither recorded nor entered; names the system-file filter excludes are not
// recorded (excluded folders are still entered); symbolic links are recorded by their
// target's status but never entered. Directories that cannot be listed and entries
// whose status cannot be read are left out; so is everything when the folder itself is
// a symbolic link. An unexpected error ends the walk with `error` set and the entries
// found so far.
FolderSnapshot take_folder_snapshot(const std::string& folder, std::string* error);

} // namespace sorvane
