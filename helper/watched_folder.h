// One watched folder as its folder thread sees it: the folder opened without following
// links, its tree (kept up to date from the change source) and the fall-backs to
// walking when notification cannot be trusted, and which of the folder's troubles were
// said. Used by one pass at a time (lock_for_pass).
#pragma once

#include "helper/change_source.h"
#include "helper/folder_tree.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sorvane {

// Every this often the whole tree is walked even when nothing was reported, in case
// a change escaped notification.
constexpr std::chrono::minutes kVerificationWalkInterval{5};

enum class FolderAccess {
    Ready,
    Missing,    // nothing, a file or a symbolic link at the folder path
    Unreadable, // a folder that cannot be opened (`error` holds the errno)
};

class WatchedFolder {
public:
    // A path that is a symbolic link already when the folder thread starts is followed
    // (the user chose it); a folder that becomes a link later counts as missing.
    WatchedFolder(std::string path, ChangeSourceFactory sources);
    WatchedFolder(const WatchedFolder&) = delete;
    WatchedFolder& operator=(const WatchedFolder&) = delete;
    ~WatchedFolder();

    // Finds the folder at its path; a different folder there than last time (or a
    // first look) is opened and walked completely at the next update().
    FolderAccess locate(int* error);
    // Brings the tree up to date for the look numbered `look`: the directories the
    // change source names are listed again, or everything when it cannot say. Lines
    // for the central log (the fall-backs, each said once; each work tree left alone,
    // said once while it lasts) are added to `notices`.
    void update(uint32_t look, std::vector<std::string>* notices);
    // Lists again the directories in which the helper renamed entries.
    void refresh(const std::vector<DirectoryNode*>& directories, uint32_t look);
    // Updates only the records of those directories in their parents: what a pass over
    // a whole tree does, since the renames are in the tree already and anything else
    // that changed there meanwhile is reported by the change source.
    void refresh_records(const std::vector<DirectoryNode*>& directories, uint32_t look);

    FolderTree& tree() { return tree_; }
    int root_fd() const { return root_fd_; }
    const std::string& path() const { return path_; }
    ChangeSource& source() { return *source_; }
    uint32_t next_look() { return ++looks_; }

    // Held for a whole pass: a new thread for the folder may start while the one it
    // replaces is still in its last pass.
    [[nodiscard]] std::unique_lock<std::mutex> lock_for_pass() { return std::unique_lock(busy_); }

    // The folder's troubles, each said once while it lasts: whether the folder is
    // missing now for the first time, back after it was, unreadable for the first time;
    // note_readable() ends the unreadable spell.
    bool note_missing() { return !std::exchange(missing_said_, true); }
    bool note_present() { return std::exchange(missing_said_, false); }
    bool note_unreadable() { return !std::exchange(unreadable_said_, true); }
    void note_readable() { unreadable_said_ = false; }

private:
    void open_source(std::vector<std::string>* notices);
    // `verification`: nothing asked for it but the interval; walked at idle I/O priority.
    void walk_everything(uint32_t look, bool verification);
    void fall_back_to_walking(std::vector<std::string>* notices);
    // Says each work tree the tree holds once, again after it was gone.
    void say_new_work_trees(std::vector<std::string>* notices);

    std::string path_;
    ChangeSourceFactory sources_;
    std::unique_ptr<ChangeSource> source_;
    FolderTree tree_;
    int root_fd_ = -1;
    uint64_t root_device_ = 0;
    uint64_t root_inode_ = 0;
    int64_t root_ctime_ns_ = 0;
    bool walk_pending_ = true;
    std::chrono::steady_clock::time_point last_full_walk_{};
    uint32_t looks_ = 0;
    bool follow_link_ = false; // the configured path was a symbolic link from the start
    bool overflow_said_ = false;
    bool walking_said_ = false;
    std::set<std::string> work_trees_said_;
    uint64_t work_trees_version_seen_ = 0;
    bool missing_said_ = false; // like everything here, used under busy_
    bool unreadable_said_ = false;
    std::mutex busy_;
};

} // namespace sorvane
