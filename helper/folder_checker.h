// The helper's folder checker: one thread per watched folder (FolderThreads) runs the
// initial pass and then a poll per interval (FolderPass) over the folder's tree, renaming
// new Hangul NFD entries to NFC once they are stable and reporting every event as a
// line of the central log (HelperLog).
//
// Locks, each owned by one object and never held while another object's is taken,
// except in the order given: a watched folder's pass lock (WatchedFolder, held for a
// whole pass) -> the entry memory's lock (EntryMemory) or the log's locks (HelperLog);
// the thread table's lock (FolderThreads) and this checker's lock over its folders are
// leaves.
#pragma once

#include "helper/change_source.h"
#include "helper/entry_memory.h"
#include "helper/folder_pass.h"
#include "helper/folder_threads.h"
#include "helper/helper_log.h"
#include "shared/config_manager.h"

#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <unordered_map>

namespace sorvane {

class WatchedFolder;

class FolderChecker {
public:
    // `home` decides the configuration folder; `out` receives the lines the helper
    // prints (the agent sends them to a file). `change_sources` gives each watched
    // folder its source of directory changes.
    FolderChecker(const std::string& home, std::ostream& out,
                  ChangeSourceFactory change_sources = make_change_source);
    FolderChecker(const FolderChecker&) = delete;
    FolderChecker& operator=(const FolderChecker&) = delete;

    // Starts a thread for every configured folder that exists.
    void start_checking();
    // Every thread ends after its pause; what their passes gathered is written first.
    void stop_checking();
    // Adds the folder to the configuration and, when checking, starts its thread.
    bool add_folder(const std::string& folder_path);
    // Removes the folder from the configuration; its thread ends after its pause.
    bool remove_folder(const std::string& folder_path);

    HelperLog& log() { return log_; }
    const ConfigManager& config() const { return config_; }

private:
    // A folder thread's life: the initial pass, then a poll per interval.
    void watch_folder(const std::string& folder_path, const std::function<bool()>& keep_going);
    void run_pass(FolderPass::Kind kind, const std::string& folder_path);
    std::shared_ptr<WatchedFolder> watched_folder(const std::string& folder_path);

    ConfigManager config_;
    HelperLog log_;
    ChangeSourceFactory change_sources_;
    EntryMemory memory_;
    std::mutex folders_lock_; // guards folders_; a leaf
    // Each folder's last known tree, kept up to date by its thread.
    std::unordered_map<std::string, std::shared_ptr<WatchedFolder>> folders_;
    // Last: its threads use everything above.
    FolderThreads threads_;
};

} // namespace sorvane
