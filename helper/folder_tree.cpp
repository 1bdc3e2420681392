/*
 * Keeps a directory tree in memory in step with the disk. Full walks and single refreshes both go
 * through build(), which lists directories with an explicit stack and compares them with their
 * previous state, so that unchanged NFD entries keep their old look number. by_watch_ leads from a
 * watch number to its node, and nfd_total_ is the sum of the nodes' nfd_count: listing adds to it,
 * renaming and dropping subtract. A node must therefore leave the tree through drop(), which
 * settles both.
 */
#include "helper/folder_tree.h"

#include "helper/system_file_filter.h"
#include "shared/directory_listing.h"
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

const DirectoryNode* find_child(const DirectoryNode* node, std::string_view name) {
    if (node == nullptr) {
        return nullptr;
    }
    for (const auto& child : node->children) {
        if (child && child->name == name) {
            return child.get();
        }
    }
    return nullptr;
}

} // namespace

FolderTree::~FolderTree() {
    // Cleared first, so that drop() makes no unwatch() calls on a source that may already be gone.
    // drop() is used because letting root_ destroy itself would recurse once per level.
    source_ = nullptr;
    drop(std::move(root_));
}

void FolderTree::add_watch(DirectoryNode& node, int fd) {
    // After the first limit or failure no more watches are requested until set_source() resets the
    // flags. The walk itself goes on, with the remaining directories unwatched.
    if (source_ == nullptr || watch_limit_reached_ || watch_failed_) {
        return;
    }
    const int watch = source_->watch(fd);
    if (watch >= 0) {
        node.watch = watch;
        by_watch_[watch] = &node;
    } else if (watch == ChangeSource::kLimitReached) {
        watch_limit_reached_ = true;
    } else if (watch == ChangeSource::kFailed) {
        // errno is read before any other call can overwrite it.
        watch_error_ = errno;
        watch_failed_ = true;
    }
}

// Records one directory and returns the subdirectories still to be entered, each paired with its
// previous state. `previous` is only read, to carry over look numbers. `reuse_from` gives up whole
// subtrees, which move into `node` without being walked.
FolderTree::Pending FolderTree::list_directory(int fd, DirectoryNode& node, const DirectoryNode* previous,
                                               DirectoryNode* reuse_from, uint32_t look) {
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
        Listed child{e.name, e.inode, e.type == DT_DIR, false, false, {}};
        // The listing's type is not enough for a link, whose target decides the group, nor for
        // DT_UNKNOWN, where the file system gave no type and the entry's own status must be read
        // first.
        if (e.type == DT_LNK || e.type == DT_UNKNOWN) {
            struct stat lst {};
            if (e.type == DT_UNKNOWN && ::fstatat(fd, e.name, &lst, AT_SYMLINK_NOFOLLOW) == 0) {
                child.is_link = S_ISLNK(lst.st_mode);
                child.is_dir = S_ISDIR(lst.st_mode);
            } else {
                child.is_link = e.type == DT_LNK;
            }
            if (child.is_link) {
                // For a link without a reachable target this fails: it goes among the files and is
                // left out when the entries are recorded.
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
    // Removed before both later loops, so these folders are neither recorded nor entered. A plain
    // file with such a name is in `files` and stays.
    std::erase_if(dirs, [](const Listed& d) { return std::string_view(d.name).ends_with(".app"); });

    PreviousNfd before(previous);
    for (const auto* group : {&files, &dirs}) {
        for (const Listed& child : *group) {
            const std::string_view name(child.name);
            if (!child.have_stat || is_system_file(name)) {
                continue;
            }
            TreeEntry entry;
            entry.mtime = mtime_of(child.st);
            entry.name_offset = static_cast<uint32_t>(node.names.size());
            entry.name_length = static_cast<uint16_t>(name.size());
            entry.is_nfd = is_hangul_nfd(name);
            if (entry.is_nfd) {
                const TreeEntry* old = before.find(name);
                // With the same modification time, an entry marked at look 3 keeps 3 when listed
                // at look 9. A new name or a different time gets 9, which a poll takes as new.
                entry.changed_at = old != nullptr && old->mtime == entry.mtime ? old->changed_at : look;
                ++node.nfd_count;
            }
            node.names.append(name);
            node.entries.push_back(entry);
        }
    }
    node.names.shrink_to_fit();
    node.entries.shrink_to_fit();
    nfd_total_ += node.nfd_count;

    for (const Listed& dir : dirs) {
        if (dir.is_link) {
            continue;
        }
        const std::string_view name(dir.name);
        // An excluded folder is entered but its status was not read, so its inode comes from the
        // listing.
        const uint64_t inode = dir.have_stat ? dir.st.st_ino : dir.inode;
        // The name alone is not enough: a folder deleted and created again under the same name has
        // other contents, which the inode shows. A folder that could not be listed earlier is
        // tried again.
        if (auto* kept = find_child(reuse_from, name);
            kept != nullptr && (*kept)->listed && (*kept)->inode == inode) {
            // Unchanged below (its own watch would have said otherwise): kept as it is.
            (*kept)->parent = &node;
            node.children.push_back(std::move(*kept));
            continue;
        }
        auto child = std::make_unique<DirectoryNode>();
        child->name.assign(name);
        child->parent = &node;
        // The raw pointer stays valid while `children` grows, because the vector moves the owning
        // pointers and not the nodes.
        pending.emplace_back(child.get(), find_child(previous, name));
        node.children.push_back(std::move(child));
    }
    node.children.shrink_to_fit();
    return pending;
}

// The chain stands at the directory of the last frame whenever a child is pushed, and is back at
// `top` when the loop ends. refresh() relies on that.
void FolderTree::build(DirectoryChain& chain, DirectoryNode& top, const DirectoryNode* previous,
                       DirectoryNode* reuse_from, uint32_t look) {
    struct Frame {
        Pending pending;
        size_t next = 0;
    };
    std::vector<Frame> frames;
    frames.push_back({list_directory(chain.fd(), top, previous, reuse_from, look)});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.pending.size()) {
            frames.pop_back();
            // The frame of `top` has no push of its own to undo, since the caller placed the chain
            // there.
            if (!frames.empty()) {
                chain.pop();
            }
            continue;
        }
        const auto [child, child_previous] = frame.pending[frame.next++];
        chain.push(child->name);
        const int fd = chain.fd();
        if (fd < 0) {
            chain.pop(); // gone or replaced since the listing: nothing to enter
            continue;
        }
        child->inode = chain.inode();
        // Watched before it is listed, so that nothing created meanwhile is missed.
        add_watch(*child, fd);
        // No reuse below the first level: a directory entered here is new or could not be kept, so
        // its subdirectories are walked as well.
        frames.push_back({list_directory(fd, *child, child_previous, nullptr, look)});
    }
}

// The new tree is built beside the old one, which supplies the look numbers and is dropped last.
// When the folder cannot be opened, the result is a lone root node with `listed` false.
void FolderTree::rebuild(int root_fd, const std::string& root_path, uint32_t look) {
    DirectoryChain chain;
    chain.reset(root_fd, root_path);
    auto fresh = std::make_unique<DirectoryNode>();
    if (chain.fd() >= 0) {
        fresh->inode = chain.inode();
        add_watch(*fresh, root_fd);
        build(chain, *fresh, root_.get(), nullptr, look);
    }
    std::unique_ptr<DirectoryNode> old = std::move(root_);
    root_ = std::move(fresh);
    drop(std::move(old));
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
    // Only the contents move out. The node stays the same object, because its parent, its children
    // and by_watch_ point to it.
    auto before = std::make_unique<DirectoryNode>();
    before->names = std::move(node->names);
    before->entries = std::move(node->entries);
    before->children = std::move(node->children);
    before->nfd_count = node->nfd_count;
    node->names.clear();
    node->entries.clear();
    node->children.clear();
    node->nfd_count = 0;
    node->listed = false;
    // The old state serves twice, for look numbers and for subtrees to keep. What was not taken
    // over is still in `before` and is dropped next, with its watches and counts.
    build(chain, *node, before.get(), before.get(), look);
    drop(std::move(before));
    refresh_own_record(chain, *node, look);
}

void FolderTree::refresh_watched(int root_fd, const std::string& root_path, const std::vector<int>& watches,
                                 uint32_t look) {
    for (int watch : watches) {
        // Looked up one by one: a refresh may drop directories named later.
        auto found = by_watch_.find(watch);
        if (found != by_watch_.end()) {
            refresh(root_fd, root_path, found->second, look);
        }
    }
}

void FolderTree::refresh_own_record(DirectoryChain& chain, DirectoryNode& node, uint32_t look) {
    DirectoryNode* parent = node.parent;
    // The watched folder has no record, since no directory above it is in the tree.
    if (parent == nullptr) {
        return;
    }
    // One pop leads from the node to its parent, where the name is looked up.
    chain.pop();
    const int fd = chain.fd();
    struct stat st {};
    if (fd < 0 || ::fstatat(fd, node.name.c_str(), &st, 0) != 0) {
        return;
    }
    for (TreeEntry& entry : parent->entries) {
        if (parent->entry_name(entry) == node.name) {
            const double mtime = mtime_of(st);
            // Changes inside a folder can alter its modification time, so a folder whose own name
            // is NFD then counts as changed at this look. A folder excluded from the records
            // matches nothing here.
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
    // The walk itself touches no file system; only a directory holding NFD entries is
    // opened, down from the watched folder.
    std::vector<std::pair<DirectoryNode*, size_t>> frames{{root_.get(), 0}};
    auto visit_entries = [&](DirectoryNode* node) {
        if (node->nfd_count == 0) {
            return;
        }
        DirectoryChain chain;
        chain.reset(root_fd, root_path);
        enter_chain(chain, *node);
        // The count falls as the visitor renames entries, so the loop ends early once none is
        // left. Entries it could not rename keep the count above zero.
        for (size_t i = 0; i < node->entries.size() && node->nfd_count > 0; ++i) {
            if (node->entries[i].is_nfd) {
                visit(*node, i, chain.fd(), chain.path());
            }
        }
    };
    visit_entries(root_.get());
    while (!frames.empty()) {
        auto& [node, next] = frames.back();
        if (next == node->children.size()) {
            frames.pop_back();
            continue;
        }
        // The child is fetched and `next` advanced before emplace_back(), which may reallocate
        // `frames` and invalidate both references.
        DirectoryNode* child = node->children[next++].get();
        frames.emplace_back(child, 0);
        visit_entries(child);
    }
}

void FolderTree::rename_entry(DirectoryNode& node, size_t index, std::string_view new_name) {
    TreeEntry& entry = node.entries[index];
    // Copied, because the append below may move the buffer a view would point into.
    const std::string old_name(node.entry_name(entry));
    // The new name goes to the end and the old bytes stay unused until the directory is listed
    // again: with 10 bytes in `names`, a 4-byte name gets offset 10.
    entry.name_offset = static_cast<uint32_t>(node.names.size());
    entry.name_length = static_cast<uint16_t>(new_name.size());
    node.names.append(new_name);
    if (entry.is_nfd) {
        entry.is_nfd = false;
        --node.nfd_count;
        --nfd_total_;
    }
    // A folder's node must carry the same name as its entry: enter_chain() opens it by that name,
    // and refresh_own_record() finds its record by it.
    if (auto* child = find_child(&node, old_name); child != nullptr) {
        (*child)->name.assign(new_name);
    }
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
            auto found = by_watch_.find(at->watch);
            // During a rebuild the source may return the number the old node already has, and
            // by_watch_ then names the new node. The comparison keeps dropping the old node from
            // removing that watch.
            if (found != by_watch_.end() && found->second == at.get()) {
                by_watch_.erase(found);
                if (source_ != nullptr) {
                    source_->unwatch(at->watch);
                }
            }
        }
        nfd_total_ -= at->nfd_count;
        for (auto& child : at->children) {
            if (child) {
                stack.push_back(std::move(child));
            }
        }
    }
}

} // namespace sorvane
