/*
 * Keeps a stack of directory levels that are opened lazily: push only records a name, and the
 * first fd() call has open_level open that level and any closed ones above it, from the top down.
 * levels_, path_ and open_count_ change together, so the path text and the descriptor count fit
 * the stack. A chain needs reset before its first push, and pop must not take off the root level.
 */
#include "helper/directory_chain.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Descriptors held below the watched folder at most; deeper trees reopen levels.
constexpr size_t kOpenWindow = 48;

} // namespace

DirectoryChain::~DirectoryChain() {
    for (size_t i = 1; i < levels_.size(); ++i) {
        close_level(levels_[i]);
    }
}

void DirectoryChain::reset(int root_fd, const std::string& root_path) {
    while (levels_.size() > 1) {
        pop();
    }
    levels_.clear();
    path_ = root_path;
    Level root;
    root.fd = root_fd;
    struct stat st {};
    if (root_fd >= 0 && ::fstat(root_fd, &st) == 0) {
        root.inode = st.st_ino;
    } else {
        root.unreachable = true;
    }
    root.path_length = path_.size();
    levels_.push_back(std::move(root));
}

void DirectoryChain::push(std::string_view name, uint64_t inode) {
    Level level;
    level.name.assign(name);
    level.inode = inode;
    // Below an unreachable level no open is tried, since fd() fails at once on this flag.
    level.unreachable = levels_.back().unreachable;
    if (path_.empty() || path_.back() != '/') {
        path_ += '/';
    }
    path_ += name;
    level.path_length = path_.size();
    levels_.push_back(std::move(level));
}

void DirectoryChain::pop() {
    close_level(levels_.back());
    levels_.pop_back();
    // Each level remembers its own text length, so /w/a/b shrinks back to /w/a without searching
    // for a slash.
    path_.resize(levels_.back().path_length);
}

void DirectoryChain::close_level(Level& level) {
    if (level.fd >= 0 && &level != &levels_.front()) {
        ::close(level.fd);
        level.fd = -1;
        --open_count_;
    }
}

int DirectoryChain::fd() {
    Level& top = levels_.back();
    if (top.fd >= 0) {
        return top.fd;
    }
    if (top.unreachable || !open_level(levels_.size() - 1)) {
        top.unreachable = true;
        if (errno == 0) {
            errno = ENOENT;
        }
        return -1;
    }
    return top.fd;
}

bool DirectoryChain::open_level(size_t index) {
    size_t first = index;
    // With levels 1 and 2 closed and index 3, first ends at 1; levels 1, 2 and 3 are then opened
    // in turn from the root's descriptor.
    while (first > 0 && levels_[first - 1].fd < 0) {
        --first;
    }
    if (first == 0) {
        errno = ENOENT;
        return false;
    }
    for (size_t k = first; k <= index; ++k) {
        Level& level = levels_[k];
        const int fd =
            ::openat(levels_[k - 1].fd, level.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || (level.inode != 0 && st.st_ino != level.inode)) {
            ::close(fd);
            errno = ENOENT; // another directory now holds that name
            return false;
        }
        level.fd = fd;
        // Recorded even when push gave 0, so a later reopening must find this same directory.
        level.inode = st.st_ino;
        ++open_count_;
        // Give back the shallowest descriptor beyond the window (never the root's).
        if (open_count_ > kOpenWindow) {
            // The 49th owned descriptor closes the shallowest one. Level k is spared, because the
            // next round opens from it.
            for (size_t j = 1; j < k; ++j) {
                if (levels_[j].fd >= 0) {
                    close_level(levels_[j]);
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace sorvane
