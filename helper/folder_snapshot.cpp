/*
 * Turns a folder tree into a flat list of entries in walk order. take_folder_snapshot() opens the
 * folder, builds a temporary FolderTree over it and hands it to flatten(), which walks the nodes
 * without recursion and adds one record per entry; path() then cuts a path back out of the shared
 * buffer.
 */
#include "helper/folder_snapshot.h"

#include "helper/folder_tree.h"

#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace sorvane {

void FolderSnapshot::add(std::string_view path, const EntryRecord& record) {
    // The offset is read before the append: adding "/a/x" and then "/a/yy" gives offsets 0 and 4.
    // Offsets stay right when the buffer grows, whereas a view from path() may not outlive the
    // next add().
    entries_.push_back(Entry{paths_.size(), static_cast<uint32_t>(path.size()), record});
    paths_.append(path);
}

std::string_view FolderSnapshot::path(size_t index) const {
    const Entry& entry = entries_[index];
    return std::string_view(paths_).substr(entry.offset, entry.length);
}

FolderSnapshot flatten(const FolderTree& tree, const std::string& root_path) {
    FolderSnapshot snapshot;
    if (tree.root() == nullptr) {
        return snapshot;
    }
    struct Frame {
        const DirectoryNode* node;
        size_t path_length;
        size_t next_child = 0;
    };
    std::string path = root_path;
    std::vector<Frame> frames;
    auto enter = [&](const DirectoryNode* node) {
        frames.push_back({node, path.size()});
        for (const TreeEntry& entry : node->entries) {
            const size_t length = path.size();
            path += '/';
            path += node->entry_name(entry);
            snapshot.add(path, EntryRecord{entry.mtime, entry.is_nfd});
            path.resize(length);
        }
    };
    enter(tree.root());
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next_child == frame.node->children.size()) {
            frames.pop_back();
            if (!frames.empty()) {
                // Cuts the path back to the parent, from "/a/b" (4) to "/a" (2), before its next
                // child is appended.
                path.resize(frames.back().path_length);
            }
            continue;
        }
        const DirectoryNode* child = frame.node->children[frame.next_child++].get();
        path += '/';
        path += child->name;
        enter(child);
    }
    return snapshot;
}

FolderSnapshot take_folder_snapshot(const std::string& folder, std::string* error) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    // No change source, so the tree sets no watches.
    FolderTree tree(nullptr, FolderTree::Records::Every);
    try {
        tree.rebuild(fd, folder, 0);
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
    }
    ::close(fd);
    return flatten(tree, folder);
}

} // namespace sorvane
