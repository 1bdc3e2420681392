// The last known state of one watched tree, kept per directory: each directory holds
// the names, modification times and Hangul NFD marks of the entries a snapshot
// records (or, for a watched tree, of those whose names were Hangul NFD when listed:
// all that its rules look at), in the order the walk finds them, and its
// subdirectories. Directories that
// changed are listed again one by one; only a full walk looks at everything. A
// version-control work tree is kept as a directory of its own with nothing recorded
// in it or below it, and its own name is never marked for renaming.
#pragma once

#include "helper/change_source.h"
#include "helper/directory_chain.h"
#include "helper/entry_records.h"
#include "helper/watch_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sorvane {

struct DirectoryNode {
    std::string name; // in its parent; empty for the watched folder
    uint64_t inode = 0;
    DirectoryNode* parent = nullptr;
    int watch = ChangeSource::kNoWatch;
    uint32_t nfd_count : 29 = 0;
    bool listed : 1 = false;     // opened and read; false for a directory that could not be
    bool work_tree : 1 = false;  // holds repository metadata: nothing in it is recorded
    bool watch_lost : 1 = false; // its watch ended (the directory was deleted): never reused
    // Recorded entries in walk order: the directory's files, then its folders.
    EntryRecords entries;
    // Entered folders in listing order (hidden ones too, links and bundles never).
    std::vector<std::unique_ptr<DirectoryNode>> children;

    std::string_view entry_name(const TreeEntry& entry) const { return entries.name(entry); }
};

class FolderTree {
public:
    // Which entries a directory's records hold: those whose names are Hangul NFD as
    // listed (what the helper converts and waits for), or every entry (a snapshot).
    enum class Records { NfdNames, Every };

    // `source` receives a watch for every listed directory; null for none.
    explicit FolderTree(ChangeSource* source = nullptr, Records records = Records::NfdNames)
        : source_(source), records_(records) {}
    FolderTree(const FolderTree&) = delete;
    FolderTree& operator=(const FolderTree&) = delete;
    ~FolderTree();

    // Walks the whole tree below the open folder again, comparing and updating it in
    // place. NFD entries whose path or modification time the previous state did not
    // have are marked changed at `look`.
    void rebuild(int root_fd, const std::string& root_path, uint32_t look);
    // Lists again the directories with these watches, each with its own record in its
    // parent; new folders found there are walked completely.
    void refresh_watched(int root_fd, const std::string& root_path, const std::vector<int>& watches,
                         uint32_t look);
    // Lists `node` again (see refresh_watched).
    void refresh(int root_fd, const std::string& root_path, DirectoryNode* node, uint32_t look);
    // Brings the records of these directories in their parents up to date after the
    // helper renamed entries in them: their own records already show the renames
    // (rename_entry).
    void refresh_records(int root_fd, const std::string& root_path, const std::vector<DirectoryNode*>& nodes,
                         uint32_t look);

    // Every NFD entry in walk order, with its directory's descriptor (-1 when that
    // directory cannot be reached any more) and path text. The visitor may rename the
    // entry through rename_entry().
    using NfdVisitor = std::function<void(DirectoryNode& node, size_t index, int directory_fd,
                                          const std::string& directory_path)>;
    void visit_nfd(int root_fd, const std::string& root_path, const NfdVisitor& visit);
    // Records that the helper renamed the entry to `new_name` (a folder keeps its
    // contents).
    void rename_entry(DirectoryNode& node, size_t index, std::string_view new_name);

    // The change source said these watches ended: their directories are gone and are
    // never taken for the directory that now holds their name.
    void forget_watches(const std::vector<int>& watches);

    // Switches to another change source; the watches of the old one are forgotten.
    void set_source(ChangeSource* source);

    // The path texts of the work trees the tree holds now (the watched folder itself
    // among them when it is one); `version` tells when this set may have changed.
    std::vector<std::string> work_tree_paths(const std::string& root_path) const;
    uint64_t work_trees_version() const { return work_trees_version_; }

    const DirectoryNode* root() const { return root_.get(); }
    size_t nfd_total() const { return nfd_total_; }
    // The change source reported its limit or a failure: the tree is complete, but
    // not every directory is watched.
    bool watch_limit_reached() const { return watch_limit_reached_; }
    bool watch_failed() const { return watch_failed_; }
    int watch_error() const { return watch_error_; }

private:
    struct PendingChild {
        DirectoryNode* child;
        const DirectoryNode* previous;
        size_t record; // the child's record in its parent, or kNoRecord
        bool in_place; // a kept directory to be listed again (everything is verified)
    };
    static constexpr size_t kNoRecord = static_cast<size_t>(-1);
    using Pending = std::vector<PendingChild>;
    // `verify`: directories kept from `reuse_from` are listed again too.
    void build(DirectoryChain& chain, DirectoryNode& top, const DirectoryNode* previous,
               DirectoryNode* reuse_from, uint32_t look, bool verify);
    Pending list_directory(int fd, DirectoryNode& node, const DirectoryNode* previous,
                           DirectoryNode* reuse_from, uint32_t look, bool verify);
    // Moves the node's names, records and children out, to be compared with.
    std::unique_ptr<DirectoryNode> take_contents(DirectoryNode& node);
    void drop(std::unique_ptr<DirectoryNode> node);
    void add_watch(DirectoryNode& node, int fd);
    void refresh_own_record(DirectoryChain& chain, DirectoryNode& node, uint32_t look);
    // The same with the parent's descriptor (-1: nothing to do).
    void update_own_record(int parent_fd, DirectoryNode& node, uint32_t look);
    void enter_chain(DirectoryChain& chain, const DirectoryNode& node);
    void set_work_tree(DirectoryNode& node, bool work_tree);
    // The record of a work tree in its parent is never NFD.
    void keep_record_unmarked(DirectoryNode& parent, size_t record);

    ChangeSource* source_;
    Records records_;
    std::unique_ptr<DirectoryNode> root_;
    WatchTable<DirectoryNode*> by_watch_;
    std::unordered_set<const DirectoryNode*> work_trees_;
    uint64_t work_trees_version_ = 0;
    size_t nfd_total_ = 0;
    bool watch_limit_reached_ = false;
    bool watch_failed_ = false;
    int watch_error_ = 0;
};

} // namespace sorvane
