#include "app/scan/scan_walk.h"

#include "shared/descriptor.h"
#include "shared/directory_listing.h"
#include "shared/repository_rules.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sorvane {
namespace {

constexpr std::array<std::string_view, 3> kSkipNames = {".localized", ".DS_Store", "nfc_conversion_log.txt"};

// Folders deeper than this below the current one give up their descriptors, so a tree
// of any depth needs a bounded number of them.
constexpr std::size_t kOpenDirectoryWindow = 64;

constexpr int kChildFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool is_skip_name(std::string_view name) {
    for (std::string_view skip : kSkipNames) {
        if (name == skip) {
            return true;
        }
    }
    return false;
}

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

bool identity_of(int fd, Identity* identity) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return false;
    }
    *identity = {st.st_dev, st.st_ino};
    return true;
}

struct Child {
    const char* name; // in the frame's listing
    Identity identity;
};

// One folder on the walk's stack. Slots are reused as the walk goes up and down, so
// their buffers are allocated once per depth.
struct Frame {
    Descriptor fd; // closed while the folder is far above the current one
    Identity identity;
    DirectoryListing listing;
    std::vector<unsigned char> is_directory; // per entry of the listing, in order
    std::vector<Child> children;             // the subfolders to enter, in listing order
    std::size_t next_child = 0;
    std::size_t path_length = 0;
};

class ScanWalk {
public:
    ScanWalk(ScanWalkVisitor& visitor, const ScanOptions& options) : visitor_(visitor), options_(options) {}

    bool run(Descriptor root, const std::string& root_path) {
        Identity identity;
        if (!identity_of(root.get(), &identity)) {
            return true;
        }
        if (is_work_tree(root.get())) {
            visitor_.repository();
            return true;
        }
        path_ = root_path;
        push(std::move(root), identity, {});
        while (depth_ > 0) {
            if (options_.stop != nullptr && options_.stop->load(std::memory_order_relaxed)) {
                return false;
            }
            Frame& frame = top();
            if (frame.next_child == frame.children.size()) {
                pop();
                continue;
            }
            const Child child = frame.children[frame.next_child++];
            Descriptor fd(open_child(child.name));
            Identity now;
            // Gone, replaced by a link or by another folder since it was looked at: left alone.
            if (fd && identity_of(fd.get(), &now) && now == child.identity) {
                push(std::move(fd), child.identity, child.name);
            }
        }
        return true;
    }

private:
    Frame& top() { return stack_[depth_ - 1]; }

    int open_child(const char* name) {
        int fd = ::openat(top().fd.get(), name, kChildFlags);
        if (fd < 0 && (errno == EMFILE || errno == ENFILE)) {
            for (std::size_t k = 0; k + 1 < depth_; ++k) {
                stack_[k].fd.reset();
            }
            fd = ::openat(top().fd.get(), name, kChildFlags);
        }
        return fd;
    }

    void report_progress() {
        if (!options_.progress) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (first_report_ || now - last_report_ >= options_.progress_interval) {
            options_.progress(visitor_.examined(), path_);
            last_report_ = now;
            first_report_ = false;
        }
    }

    void push(Descriptor fd, Identity identity, std::string_view name) {
        if (depth_ == stack_.size()) {
            stack_.emplace_back();
        }
        const std::size_t parent_length = path_.size();
        if (depth_ > 0) {
            if (path_.back() != '/') {
                path_ += '/';
            }
            path_ += name;
        }
        report_progress();
        Frame& frame = stack_[depth_];
        frame.children.clear();
        frame.next_child = 0;
        if (frame.listing.read(fd.get()) != 0) {
            path_.resize(parent_length);
            return; // cannot be listed: skipped
        }
        if (depth_ >= kOpenDirectoryWindow) {
            stack_[depth_ - kOpenDirectoryWindow].fd.reset();
        }
        frame.fd = std::move(fd);
        frame.identity = identity;
        frame.path_length = path_.size();
        ++depth_;
        hand_over(frame);
    }

    // The folder's subfolders, then its files, to the visitor; the subfolders to enter
    // are kept in the frame.
    void hand_over(Frame& frame) {
        const int fd = frame.fd.get();
        frame.is_directory.clear();
        DirectoryListing::Entry entry{};
        while (frame.listing.next(&entry)) {
            const DirectoryListing::Kind kind = DirectoryListing::kind_of(fd, entry);
            frame.is_directory.push_back(kind.is_directory ? 1 : 0);
            const std::string_view name(entry.name);
            if (!kind.is_directory || name.ends_with(".app")) {
                continue;
            }
            if (!kind.is_link) {
                Descriptor child(::openat(fd, entry.name, kChildFlags));
                Identity identity;
                if (child && identity_of(child.get(), &identity)) {
                    if (is_work_tree(child.get())) {
                        visitor_.repository();
                        continue;
                    }
                    frame.children.push_back({entry.name, identity});
                }
            }
            if (!is_skip_name(name)) {
                visitor_.entry(path_, name, true);
            }
        }
        frame.listing.rewind();
        for (const unsigned char is_directory : frame.is_directory) {
            frame.listing.next(&entry);
            const std::string_view name(entry.name);
            if (is_directory == 0 && !is_skip_name(name)) {
                visitor_.entry(path_, name, false);
            }
        }
    }

    void pop() {
        const Descriptor child = std::move(top().fd);
        --depth_;
        if (depth_ == 0) {
            return;
        }
        path_.resize(top().path_length);
        if (!top().fd) {
            reopen_top(child.get());
        }
    }

    // Opens the folder on top of the stack again through the child's "..". A folder
    // that was moved or replaced meanwhile is not reached again: the rest of it is
    // left alone.
    void reopen_top(int child_fd) {
        Frame& frame = top();
        if (child_fd >= 0) {
            Descriptor parent(::openat(child_fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            Identity identity;
            if (parent && identity_of(parent.get(), &identity) && identity == frame.identity) {
                frame.fd = std::move(parent);
                return;
            }
        }
        frame.next_child = frame.children.size();
    }

    ScanWalkVisitor& visitor_;
    const ScanOptions& options_;
    std::chrono::steady_clock::time_point last_report_{};
    bool first_report_ = true;
    std::string path_; // the current folder's path text
    std::vector<Frame> stack_;
    std::size_t depth_ = 0; // frames in use
};

} // namespace

bool walk_scan_tree(int root_fd, const std::string& root_path, ScanWalkVisitor& visitor,
                    const ScanOptions& options) {
    return ScanWalk(visitor, options).run(Descriptor(root_fd), root_path);
}

} // namespace sorvane
