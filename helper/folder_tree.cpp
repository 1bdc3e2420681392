#include "helper/folder_tree.h"

#include "helper/free_memory.h"
#include "helper/system_file_filter.h"
#include "shared/directory_listing.h"
#include "shared/repository_rules.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace sorvane {
namespace {

double mtime_of(const struct stat& st) {
    // 10 seconds and 500,000,000 nanoseconds give 10.5. An unchanged timestamp gives the same
    // double again, which is why the values can be compared with ==.
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

struct Listed {
    const char* name;
    uint64_t inode;
    bool is_dir;  // a directory, or a symbolic link to one
    bool is_link; // never entered
    bool have_stat;
    struct stat st;
};

// The NFD entries of a directory's previous state, looked up by name.
class PreviousNfd {
public:
    explicit PreviousNfd(const DirectoryNode* node) : node_(node) {}

    // The index is built at the first lookup, and not at all when the previous state has no NFD
    // entry. It holds positions in the node's entries, so the node must not change while this
    // object is in use.
    const TreeEntry* find(std::string_view name) {
        if (node_ == nullptr || node_->nfd_count == 0) {
            return nullptr;
        }
        if (!indexed_) {
            for (uint32_t i = 0; i < node_->entries.size(); ++i) {
                if (node_->entries[i].is_nfd) {
                    sorted_.push_back(i);
                }
            }
            std::sort(sorted_.begin(), sorted_.end(),
                      [this](uint32_t a, uint32_t b) { return name_of(a) < name_of(b); });
            indexed_ = true;
        }
        auto it =
            std::lower_bound(sorted_.begin(), sorted_.end(), name,
                             [this](uint32_t index, std::string_view key) { return name_of(index) < key; });
        // lower_bound() gives the first name not less than the key, which may be a different one,
        // hence the comparison.
        return it != sorted_.end() && name_of(*it) == name ? &node_->entries[*it] : nullptr;
    }

private:
    std::string_view name_of(uint32_t index) const { return node_->entry_name(node_->entries[index]); }

    const DirectoryNode* node_;
    std::vector<uint32_t> sorted_;
    bool indexed_ = false;
};

// Returns the owning pointer itself, so that the caller can move the child out. That leaves a null
// slot in `children`, which the searches and drop() skip.
std::unique_ptr<DirectoryNode>* find_child(DirectoryNode* node, std::string_view name) {
    if (node == nullptr) {
        return nullptr;
    }
    for (auto& child : node->children) {
        if (child && child->name == name) {
            return &child;
        }
    }
    return nullptr;
}

// The subdirectories of a directory's previous state, looked up by name: a listing
// finds each of its folders' old records in constant time.
class PreviousChildren {
public:
    explicit PreviousChildren(const DirectoryNode* node) {
        if (node != nullptr) {
            by_name_.reserve(node->children.size());
            for (size_t i = 0; i < node->children.size(); ++i) {
                if (node->children[i]) {
                    by_name_.emplace(node->children[i]->name, i);
                }
            }
        }
    }
    // The index of the child named `name` in the node's children, or nothing.
    const size_t* find(std::string_view name) const {
        auto found = by_name_.find(name);
        return found == by_name_.end() ? nullptr : &found->second;
    }

private:
    std::unordered_map<std::string_view, size_t> by_name_;
};

// Goes down the tree depth first with one chain of open folders following it:
// `at_child(child)` is asked with the chain at the child's parent whether to go into
// the child; `entered(child)` then runs with the chain at the child.
template <typename AtChild, typename Entered>
void walk_down(DirectoryNode* root, DirectoryChain& chain, AtChild at_child, Entered entered) {
    std::vector<std::pair<DirectoryNode*, size_t>> frames{{root, 0}};
    while (!frames.empty()) {
        auto& [node, next] = frames.back();
        if (next == node->children.size()) {
            frames.pop_back();
            if (!frames.empty()) {
                chain.pop();
            }
            continue;
        }
        DirectoryNode* child = node->children[next++].get();
        if (!at_child(*child)) {
            continue;
        }
        chain.push(child->name, child->inode);
        frames.emplace_back(child, 0);
        entered(child);
    }
}

} // namespace

FolderTree::~FolderTree() {
    // Cleared first, so that drop() makes no unwatch() calls on a source that may already be gone.
    // drop() is used because letting root_ destroy itself would recurse once per level.
    source_ = nullptr;
    drop(std::move(root_));
}

void FolderTree::add_watch(DirectoryNode& node, int fd) {
    if (source_ == nullptr || watch_limit_reached_ || watch_failed_) {
        return;
    }
    const int watch = source_->watch(fd);
    if (watch >= 0) {
        node.watch = watch;
        node.watch_lost = false;
        by_watch_.remove_all(watch);
        by_watch_.add(watch, &node);
    } else if (watch == ChangeSource::kLimitReached) {
        watch_limit_reached_ = true;
    } else if (watch == ChangeSource::kFailed) {
        watch_error_ = errno;
        watch_failed_ = true;
    }
}

FolderTree::Pending FolderTree::list_directory(int fd, DirectoryNode& node, const DirectoryNode* previous,
                                               DirectoryNode* reuse_from, uint32_t look, bool verify) {
    Pending pending;
    DirectoryListing listing;
    if (listing.read(fd) != 0) {
        return pending; // a directory that cannot be listed contributes nothing
    }
    node.listed = true;
    std::vector<Listed> files;
    std::vector<Listed> dirs;
    DirectoryListing::Entry e{};
    while (listing.next(&e)) {
        if (is_repository_metadata_name(e.name) && is_repository_metadata(fd, e.name)) {
            // A work tree: its names are the repository's data. Nothing in it is
            // recorded or entered; its own watch tells when the metadata goes.
            set_work_tree(node, true);
            return pending;
        }
        Listed child{e.name, e.inode, e.type == DT_DIR, false, false, {}};
        if (e.type == DT_LNK || e.type == DT_UNKNOWN) {
            struct stat lst {};
            if (e.type == DT_UNKNOWN && ::fstatat(fd, e.name, &lst, AT_SYMLINK_NOFOLLOW) == 0) {
                child.is_link = S_ISLNK(lst.st_mode);
                child.is_dir = S_ISDIR(lst.st_mode);
            } else {
                child.is_link = e.type == DT_LNK;
            }
            if (child.is_link) {
                child.have_stat = ::fstatat(fd, e.name, &child.st, 0) == 0;
                child.is_dir = child.have_stat && S_ISDIR(child.st.st_mode);
            }
        }
        // The status of what will be recorded, following links, relative to the
        // open directory.
        if (!child.have_stat && !is_system_file(e.name)) {
            child.have_stat = ::fstatat(fd, e.name, &child.st, 0) == 0;
        }
        (child.is_dir ? dirs : files).push_back(child);
    }
    std::erase_if(dirs, [](const Listed& d) { return std::string_view(d.name).ends_with(".app"); });

    PreviousNfd before(previous);
    std::vector<size_t> dir_records(dirs.size(), kNoRecord);
    auto record = [&](const Listed& child) {
        const std::string_view name(child.name);
        if (!child.have_stat || is_system_file(name)) {
            return kNoRecord;
        }
        const bool is_nfd = is_hangul_nfd(name);
        if (!is_nfd && records_ == Records::NfdNames) {
            return kNoRecord;
        }
        TreeEntry entry;
        entry.mtime = mtime_of(child.st);
        entry.is_nfd = is_nfd;
        if (entry.is_nfd) {
            const TreeEntry* old = before.find(name);
            entry.changed_at = old != nullptr && old->mtime == entry.mtime ? old->changed_at : look;
            ++node.nfd_count;
        }
        return node.entries.add(entry, name);
    };
    for (const Listed& file : files) {
        record(file);
    }
    for (size_t i = 0; i < dirs.size(); ++i) {
        dir_records[i] = record(dirs[i]);
    }
    node.entries.shrink_to_fit();
    nfd_total_ += node.nfd_count;

    const PreviousChildren kept_children(reuse_from);
    const PreviousChildren previous_children(previous == reuse_from ? nullptr : previous);
    for (size_t i = 0; i < dirs.size(); ++i) {
        const Listed& dir = dirs[i];
        if (dir.is_link) {
            continue;
        }
        const std::string_view name(dir.name);
        const uint64_t inode = dir.have_stat ? dir.st.st_ino : dir.inode;
        const size_t* kept_at = kept_children.find(name);
        if (kept_at != nullptr) {
            auto& kept = reuse_from->children[*kept_at];
            // Unchanged below (its own watch would have said otherwise): kept as it is,
            // or, when everything is verified, listed again in place. A directory whose
            // watch ended was deleted, whatever its inode number.
            if (kept && kept->listed && !kept->watch_lost && kept->inode == inode) {
                kept->parent = &node;
                if (verify) {
                    pending.push_back({kept.get(), nullptr, dir_records[i], true});
                } else if (kept->work_tree) {
                    keep_record_unmarked(node, dir_records[i]);
                }
                node.children.push_back(std::move(kept));
                continue;
            }
        }
        auto child = std::make_unique<DirectoryNode>();
        child->name.assign(name);
        child->parent = &node;
        const DirectoryNode* child_previous = nullptr;
        if (previous == reuse_from) {
            if (kept_at != nullptr) {
                child_previous = reuse_from->children[*kept_at].get();
            }
        } else if (const size_t* at = previous_children.find(name); at != nullptr) {
            child_previous = previous->children[*at].get();
        }
        pending.push_back({child.get(), child_previous, dir_records[i], false});
        node.children.push_back(std::move(child));
    }
    node.children.shrink_to_fit();
    return pending;
}

void FolderTree::set_work_tree(DirectoryNode& node, bool work_tree) {
    if (node.work_tree == work_tree) {
        return;
    }
    node.work_tree = work_tree;
    if (work_tree) {
        work_trees_.insert(&node);
    } else {
        work_trees_.erase(&node);
    }
    ++work_trees_version_;
}

void FolderTree::keep_record_unmarked(DirectoryNode& parent, size_t record) {
    if (record == kNoRecord || !parent.entries[record].is_nfd) {
        return;
    }
    parent.entries[record].is_nfd = false;
    --parent.nfd_count;
    --nfd_total_;
}

std::unique_ptr<DirectoryNode> FolderTree::take_contents(DirectoryNode& node) {
    auto before = std::make_unique<DirectoryNode>();
    before->entries = std::move(node.entries);
    before->children = std::move(node.children);
    before->nfd_count = node.nfd_count;
    node.entries.clear();
    node.children.clear();
    node.nfd_count = 0;
    node.listed = false;
    set_work_tree(node, false);
    return before;
}

void FolderTree::build(DirectoryChain& chain, DirectoryNode& top, const DirectoryNode* previous,
                       DirectoryNode* reuse_from, uint32_t look, bool verify) {
    struct Frame {
        Pending pending;
        size_t next = 0;
        // The old contents of a directory listed again in place: what its listing
        // compares with, kept until everything below it is done.
        std::unique_ptr<DirectoryNode> before;
    };
    std::vector<Frame> frames;
    frames.push_back({list_directory(chain.fd(), top, previous, reuse_from, look, verify), 0, nullptr});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.pending.size()) {
            drop(std::move(frame.before));
            frames.pop_back();
            if (!frames.empty()) {
                chain.pop();
            }
            continue;
        }
        const PendingChild item = frame.pending[frame.next++];
        DirectoryNode* child = item.child;
        // A directory listed again in place must still be the one it was.
        chain.push(child->name, item.in_place ? child->inode : 0);
        const int fd = chain.fd();
        if (fd < 0) {
            chain.pop(); // gone or replaced since the listing: nothing to enter
            if (item.in_place) {
                drop(take_contents(*child));
            }
            continue;
        }
        child->inode = chain.inode();
        // Watched before it is listed, so that nothing created meanwhile is missed.
        if (!item.in_place || child->watch < 0) {
            add_watch(*child, fd);
        }
        std::unique_ptr<DirectoryNode> before;
        if (item.in_place) {
            before = take_contents(*child);
        }
        const DirectoryNode* compare_with = item.in_place ? before.get() : item.previous;
        Pending below = list_directory(fd, *child, compare_with, before.get(), look, verify);
        frames.push_back({std::move(below), 0, std::move(before)});
        if (child->work_tree) {
            keep_record_unmarked(*child->parent, item.record);
        }
    }
}

void FolderTree::rebuild(int root_fd, const std::string& root_path, uint32_t look) {
    // Compared and updated in place: directories still there keep their records and
    // watches, and only one directory's old listing per level is held meanwhile.
    DirectoryChain chain;
    chain.reset(root_fd, root_path);
    if (!root_) {
        root_ = std::make_unique<DirectoryNode>();
    }
    std::unique_ptr<DirectoryNode> before = take_contents(*root_);
    if (chain.fd() >= 0) {
        root_->inode = chain.inode();
        root_->watch_lost = false; // the folder at the path is the one opened now
        if (root_->watch < 0) {
            add_watch(*root_, root_fd);
        }
        build(chain, *root_, before.get(), before.get(), look, /*verify=*/true);
    }
    drop(std::move(before));
    // A whole walk's listings came and went: what they held goes back to the system.
    give_back_free_memory();
}

void FolderTree::enter_chain(DirectoryChain& chain, const DirectoryNode& node) {
    std::vector<const DirectoryNode*> path;
    // Parents are collected upwards and pushed in reverse: for a/b below the watched folder the
    // list is b, a and the pushes are a, b. The root has no parent and is not pushed, as the chain
    // starts there.
    for (const DirectoryNode* at = &node; at->parent != nullptr; at = at->parent) {
        path.push_back(at);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        chain.push((*it)->name, (*it)->inode);
    }
}

void FolderTree::refresh(int root_fd, const std::string& root_path, DirectoryNode* node, uint32_t look) {
    DirectoryChain chain;
    chain.reset(root_fd, root_path);
    enter_chain(chain, *node);
    if (chain.fd() < 0) {
        return; // moved or replaced: its parent lists that change
    }
    std::unique_ptr<DirectoryNode> before = take_contents(*node);
    build(chain, *node, before.get(), before.get(), look, /*verify=*/false);
    drop(std::move(before));
    refresh_own_record(chain, *node, look);
}

void FolderTree::refresh_watched(int root_fd, const std::string& root_path, const std::vector<int>& watches,
                                 uint32_t look) {
    for (int watch : watches) {
        // Looked up one by one: a refresh may drop directories named later.
        if (DirectoryNode* node = by_watch_.find(watch); node != nullptr) {
            refresh(root_fd, root_path, node, look);
        }
    }
}

void FolderTree::refresh_own_record(DirectoryChain& chain, DirectoryNode& node, uint32_t look) {
    if (node.parent == nullptr) {
        return;
    }
    chain.pop();
    update_own_record(chain.fd(), node, look);
}

void FolderTree::update_own_record(int parent_fd, DirectoryNode& node, uint32_t look) {
    DirectoryNode* parent = node.parent;
    struct stat st {};
    if (parent == nullptr || parent_fd < 0 || ::fstatat(parent_fd, node.name.c_str(), &st, 0) != 0) {
        return;
    }
    for (TreeEntry& entry : parent->entries) {
        if (parent->entry_name(entry) == node.name) {
            const double mtime = mtime_of(st);
            // A folder that became a work tree, or stopped being one.
            const bool is_nfd = !node.work_tree && is_hangul_nfd(node.name);
            if (is_nfd != entry.is_nfd) {
                entry.is_nfd = is_nfd;
                parent->nfd_count += is_nfd ? 1 : -1;
                nfd_total_ += is_nfd ? 1 : -1;
                entry.changed_at = look;
            }
            if (entry.is_nfd && entry.mtime != mtime) {
                entry.changed_at = look;
            }
            entry.mtime = mtime;
            return;
        }
    }
}

void FolderTree::visit_nfd(int root_fd, const std::string& root_path, const NfdVisitor& visit) {
    if (nfd_total_ == 0 || !root_) {
        return;
    }
    // The walk itself touches no file system: one chain follows it down from the
    // watched folder, and only a directory holding NFD entries is opened.
    DirectoryChain chain;
    chain.reset(root_fd, root_path);
    auto visit_entries = [&](DirectoryNode* node) {
        for (size_t i = 0; i < node->entries.size() && node->nfd_count > 0; ++i) {
            if (node->entries[i].is_nfd) {
                visit(*node, i, chain.fd(), chain.path());
            }
        }
    };
    visit_entries(root_.get());
    // A child is entered after its parent's entries were visited: a renamed folder goes
    // down by its new name.
    walk_down(
        root_.get(), chain, [](const DirectoryNode&) { return true; }, visit_entries);
}

void FolderTree::refresh_records(int root_fd, const std::string& root_path,
                                 const std::vector<DirectoryNode*>& nodes, uint32_t look) {
    std::unordered_set<const DirectoryNode*> wanted(nodes.begin(), nodes.end());
    std::unordered_set<const DirectoryNode*> on_the_way; // holds a wanted one below
    for (const DirectoryNode* node : nodes) {
        for (const DirectoryNode* at = node->parent; at != nullptr && on_the_way.insert(at).second;
             at = at->parent) {
        }
    }
    if (!root_ || on_the_way.empty()) {
        return;
    }
    DirectoryChain chain;
    chain.reset(root_fd, root_path);
    walk_down(
        root_.get(), chain,
        [&](DirectoryNode& child) {
            if (wanted.contains(&child)) {
                update_own_record(chain.fd(), child, look);
            }
            return on_the_way.contains(&child);
        },
        [](DirectoryNode*) {});
}

void FolderTree::rename_entry(DirectoryNode& node, size_t index, std::string_view new_name) {
    TreeEntry& entry = node.entries[index];
    const std::string old_name(node.entry_name(entry));
    node.entries.rename(index, new_name);
    if (entry.is_nfd) {
        entry.is_nfd = false;
        --node.nfd_count;
        --nfd_total_;
    }
    if (auto* child = find_child(&node, old_name); child != nullptr) {
        (*child)->name.assign(new_name);
    }
}

void FolderTree::forget_watches(const std::vector<int>& watches) {
    for (int watch : watches) {
        if (DirectoryNode* node = by_watch_.find(watch); node != nullptr) {
            node->watch = ChangeSource::kNoWatch;
            node->watch_lost = true;
            by_watch_.remove_all(watch);
        }
    }
}

std::vector<std::string> FolderTree::work_tree_paths(const std::string& root_path) const {
    std::vector<std::string> paths;
    for (const DirectoryNode* node : work_trees_) {
        std::vector<const DirectoryNode*> up;
        for (const DirectoryNode* at = node; at->parent != nullptr; at = at->parent) {
            up.push_back(at);
        }
        std::string path = root_path;
        for (auto it = up.rbegin(); it != up.rend(); ++it) {
            if (path.empty() || path.back() != '/') {
                path += '/';
            }
            path += (*it)->name;
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

void FolderTree::set_source(ChangeSource* source) {
    by_watch_.clear();
    std::vector<DirectoryNode*> stack;
    if (root_) {
        stack.push_back(root_.get());
    }
    while (!stack.empty()) {
        DirectoryNode* node = stack.back();
        stack.pop_back();
        // The old numbers mean nothing to the new source and must not reach its unwatch().
        // Directories already in the tree get new watches at the next rebuild().
        node->watch = ChangeSource::kNoWatch;
        for (auto& child : node->children) {
            stack.push_back(child.get());
        }
    }
    source_ = source;
    watch_limit_reached_ = watch_failed_ = false;
    watch_error_ = 0;
}

void FolderTree::drop(std::unique_ptr<DirectoryNode> node) {
    // One node at a time, so that a tree of any depth is freed without recursion.
    std::vector<std::unique_ptr<DirectoryNode>> stack;
    if (node) {
        stack.push_back(std::move(node));
    }
    while (!stack.empty()) {
        std::unique_ptr<DirectoryNode> at = std::move(stack.back());
        stack.pop_back();
        if (at->watch >= 0) {
            if (by_watch_.remove(at->watch, at.get())) {
                if (source_ != nullptr) {
                    source_->unwatch(at->watch);
                }
            }
        }
        nfd_total_ -= at->nfd_count;
        if (at->work_tree) {
            set_work_tree(*at, false);
        }
        for (auto& child : at->children) {
            if (child) {
                stack.push_back(std::move(child));
            }
        }
    }
}

} // namespace sorvane
