// The directories from a watched folder down to the one being worked on, each opened
// relative to its parent without following links, so that no path is too long and a
// folder swapped for a link or another folder is never entered. Only a window of the
// deepest levels keeps its descriptor; a level that gave its own back is opened again
// from the nearest open one above when needed, and must still be the same directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class DirectoryChain {
public:
    DirectoryChain() = default;
    DirectoryChain(const DirectoryChain&) = delete;
    DirectoryChain& operator=(const DirectoryChain&) = delete;
    ~DirectoryChain();

    // Starts at the open folder `root_fd` (borrowed, never closed) and its path text.
    void reset(int root_fd, const std::string& root_path);
    // Goes down into `name` of the current directory. `inode` 0 accepts whatever
    // directory is there when it is opened; otherwise it must be that one.
    void push(std::string_view name, uint64_t inode = 0);
    void pop();
    size_t depth() const { return levels_.size(); }

    // The current directory's descriptor, opened on first use; -1 when it cannot be
    // reached any more (gone, replaced, now a link), with errno telling why.
    int fd();
    // The current directory's inode (after fd() succeeded).
    uint64_t inode() const { return levels_.back().inode; }
    // Path text of the current directory, for log lines.
    const std::string& path() const { return path_; }

private:
    struct Level {
        std::string name;
        uint64_t inode = 0;
        int fd = -1;
        bool unreachable = false;
        size_t path_length = 0;
    };
    bool open_level(size_t index);
    void close_level(Level& level);

    std::vector<Level> levels_; // levels_[0] is the watched folder
    std::string path_;
    size_t open_count_ = 0; // descriptors this chain owns
};

} // namespace sorvane
