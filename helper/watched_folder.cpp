#include "helper/watched_folder.h"

#include "helper/idle_io_priority.h"
#include "shared/log_protocol.h"
#include "shared/system_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

int64_t ctime_ns(const struct stat& st) {
    return static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

FolderAccess access_after_failed_open(int error) {
    return error == ENOENT || error == ENOTDIR || error == ELOOP ? FolderAccess::Missing
                                                                 : FolderAccess::Unreadable;
}

} // namespace

WatchedFolder::WatchedFolder(std::string path, ChangeSourceFactory sources)
    : path_(std::move(path)), sources_(std::move(sources)) {
    struct stat st {};
    // Decided once, here. A path that does not exist yet counts as no link, so a link put there
    // later is reported as missing.
    follow_link_ = ::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

WatchedFolder::~WatchedFolder() {
    tree_.set_source(nullptr);
    source_.reset();
    if (root_fd_ >= 0) {
        ::close(root_fd_);
    }
}

FolderAccess WatchedFolder::locate(int* error) {
    struct stat st {};
    const int found = follow_link_ ? ::stat(path_.c_str(), &st) : ::lstat(path_.c_str(), &st);
    if (found != 0 || !S_ISDIR(st.st_mode)) {
        // Its work trees went with it: when it is back, they are said again.
        work_trees_said_.clear();
        work_trees_version_seen_ = UINT64_MAX;
        return FolderAccess::Missing;
    }
    const bool same = root_fd_ >= 0 && st.st_dev == root_device_ && st.st_ino == root_inode_;
    if (same && ctime_ns(st) == root_ctime_ns_) {
        return FolderAccess::Ready;
    }
    // A first look, another folder in its place, or its attributes changed (its
    // permissions may have): it must open again.
    const int fd =
        ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link_ ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        *error = errno;
        return access_after_failed_open(errno);
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        *error = errno;
        ::close(fd);
        return FolderAccess::Unreadable;
    }
    if (opened.st_dev == root_device_ && opened.st_ino == root_inode_ && root_fd_ >= 0) {
        ::close(fd);
    } else {
        if (root_fd_ >= 0) {
            ::close(root_fd_);
        }
        root_fd_ = fd;
        root_device_ = opened.st_dev;
        root_inode_ = opened.st_ino;
        // Another folder: new watches, and a full walk compared with the old state.
        tree_.set_source(nullptr);
        source_.reset();
        walk_pending_ = true;
    }
    root_ctime_ns_ = ctime_ns(opened);
    return FolderAccess::Ready;
}

void WatchedFolder::open_source(std::vector<std::string>* notices) {
    source_ = sources_(root_fd_);
    tree_.set_source(source_.get());
    const WalkReason* reason = source_->walk_reason();
    if (reason == nullptr || walking_said_) {
        return;
    }
    switch (*reason) {
    case WalkReason::Portable:
        return;
    case WalkReason::RemoteFileSystem:
        notices->push_back(
            "네트워크나 사용자 공간 파일 시스템에 있는 폴더라 변경 알림 없이 주기적으로 전체를 "
            "훑습니다: " +
            path_);
        break;
    case WalkReason::NotificationUnusable:
        notices->push_back("변경 알림을 쓸 수 없어 폴더 전체를 주기적으로 훑습니다: " + path_ + " (" +
                           source_->walk_detail() + ")");
        break;
    }
    walking_said_ = true;
}

void WatchedFolder::fall_back_to_walking(std::vector<std::string>* notices) {
    const bool limit = tree_.watch_limit_reached();
    if (!walking_said_) {
        if (limit) {
            notices->push_back(
                "변경 알림 감시 수가 한도(fs.inotify.max_user_watches)에 닿아 폴더 전체를 주기적으로 "
                "훑습니다: " +
                path_ +
                " (한도를 늘리려면: sudo sysctl fs.inotify.max_user_watches=524288, 재부팅 후에도 "
                "유지하려면 /etc/sysctl.conf에 추가)");
        } else {
            notices->push_back("변경 알림을 쓸 수 없어 폴더 전체를 주기적으로 훑습니다: " + path_ + " (" +
                               errno_message(tree_.watch_error()) + ")");
        }
        walking_said_ = true;
    }
    // The walk needs no watches: the ones set up so far are given back.
    auto walking = std::make_unique<WalkingChangeSource>(WalkReason::NotificationUnusable);
    tree_.set_source(walking.get());
    source_ = std::move(walking);
}

void WatchedFolder::walk_everything(uint32_t look, bool verification) {
    std::optional<IdleIoPriority> idle;
    if (verification) {
        idle.emplace(); // nothing was reported: it may take its time
    }
    tree_.rebuild(root_fd_, path_, look);
    last_full_walk_ = std::chrono::steady_clock::now();
    walk_pending_ = false;
}

void WatchedFolder::update(uint32_t look, std::vector<std::string>* notices) {
    if (!source_) {
        open_source(notices);
    }
    if (walk_pending_) {
        walk_everything(look, false);
    } else {
        const DirectoryChanges changes = source_->take_changes();
        tree_.forget_watches(changes.gone);
        if (tree_.root() != nullptr && tree_.root()->watch_lost) {
            // The watched folder itself was deleted: whatever holds its path now is
            // opened afresh by the next look, even with the same inode number.
            root_device_ = root_inode_ = 0;
        }
        if (changes.overflowed && !overflow_said_) {
            notices->push_back("변경 알림이 넘쳐 일부를 놓쳤습니다. 폴더 전체를 다시 훑습니다: " + path_);
            overflow_said_ = true;
        }
        if (changes.walk_all) {
            walk_everything(look, false);
        } else if (std::chrono::steady_clock::now() - last_full_walk_ >= kVerificationWalkInterval) {
            walk_everything(look, true);
        } else if (!changes.watches.empty()) {
            tree_.refresh_watched(root_fd_, path_, changes.watches, look);
        }
    }
    if (tree_.watch_limit_reached() || tree_.watch_failed()) {
        fall_back_to_walking(notices);
    }
    say_new_work_trees(notices);
}

void WatchedFolder::say_new_work_trees(std::vector<std::string>* notices) {
    if (tree_.work_trees_version() == work_trees_version_seen_) {
        return;
    }
    work_trees_version_seen_ = tree_.work_trees_version();
    const std::vector<std::string> paths = tree_.work_tree_paths(path_);
    std::set<std::string> now(paths.begin(), paths.end());
    for (const std::string& path : now) {
        if (!work_trees_said_.contains(path)) {
            notices->push_back(repository_skipped_message(path));
        }
    }
    work_trees_said_ = std::move(now);
}

void WatchedFolder::refresh(const std::vector<DirectoryNode*>& directories, uint32_t look) {
    // Deepest first: listing a directory again may drop folders below it, never above.
    std::vector<std::pair<size_t, DirectoryNode*>> by_depth;
    for (DirectoryNode* node : directories) {
        size_t depth = 0;
        for (const DirectoryNode* at = node; at->parent != nullptr; at = at->parent) {
            ++depth;
        }
        by_depth.emplace_back(depth, node);
    }
    // A folder at depth 2 comes before its parent at depth 1. Ordering equal depths by pointer
    // puts repeated nodes side by side, which unique() needs to remove them.
    std::sort(by_depth.begin(), by_depth.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    by_depth.erase(std::unique(by_depth.begin(), by_depth.end()), by_depth.end());
    for (const auto& [depth, node] : by_depth) {
        tree_.refresh(root_fd_, path_, node, look);
    }
}

void WatchedFolder::refresh_records(const std::vector<DirectoryNode*>& directories, uint32_t look) {
    tree_.refresh_records(root_fd_, path_, directories, look);
}

} // namespace sorvane
