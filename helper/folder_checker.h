// The helper's folder checker: one thread per watched folder polls the tree (the
// directories its change source names, or all of them) and renames new Hangul NFD
// entries to NFC once they are stable, reporting every event as a line of the
// central log.
#pragma once

#include "helper/change_source.h"
#include "helper/file_conversion.h"
#include "helper/folder_snapshot.h"
#include "shared/config_manager.h"
#include "shared/log_format.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace sorvane {

class WatchedFolder;

class FolderChecker {
public:
    // `home` decides the configuration folder; `out` receives the lines the helper
    // prints (the agent sends them to a file).
    FolderChecker(const std::string& home, std::ostream& out);
    // The same with another source of directory changes for each watched folder.
    FolderChecker(const std::string& home, std::ostream& out, ChangeSourceFactory change_sources);
    FolderChecker(const FolderChecker&) = delete;
    FolderChecker& operator=(const FolderChecker&) = delete;

    void log_message(const std::string& message);
    // A message already in the log's form (the log protocol's summaries).
    void log_form_message(const std::string& log_form_message);
    void show_notification(const std::string& title, const std::string& message);

    FolderSnapshot get_folder_state(const std::string& folder_path);
    bool has_real_name_collision(const std::string& source, const std::string& target) const;
    bool is_file_stable(const std::string& path, double min_age = 1.5);
    ConversionResult convert_file_to_nfc(const std::string& path, bool require_stable = true,
                                         std::optional<double> initial_min_age = std::nullopt);

    void check_folder_changes(const std::string& folder_path);
    void check_folder(const std::string& folder_path);
    void start_checking();
    void stop_checking();
    bool add_folder(const std::string& folder_path);
    bool remove_folder(const std::string& folder_path);

    // Ends the process (status 0) after removing the login agent when the application
    // bundle around the executable is gone or lies in the Trash.
    void check_app_bundle_alive();

    ConfigManager config_manager;
    // Path of the running executable as it was started; set by the program entry.
    std::string executable_path;

private:
    // Gathers the lines a pass of a folder thread logs, while it lives on that thread:
    // they reach the log in one write when it ends (or whenever they grow large), with
    // the log's place looked up and the rotation checked once for all of them.
    class PassLog {
    public:
        explicit PassLog(FolderChecker& checker);
        ~PassLog();
        PassLog(const PassLog&) = delete;
        PassLog& operator=(const PassLog&) = delete;

        bool belongs_to(const FolderChecker* checker) const { return &checker_ == checker; }
        void add(std::string_view log_form_message);
        void flush();

    private:
        void flush_locked();

        FolderChecker& checker_;
        PassLog* outer_;
        std::mutex lock_; // the pass's thread adds, a stopping helper flushes
        std::string lines_;
        Clock::time_point first_line_at_{};
        std::time_t stamp_second_ = -1;
        std::string stamp_;
    };
    // Writes what every open pass log holds: before the process ends.
    void flush_pass_logs();

    // One line, through the pass's log when one is open on this thread.
    void add_log_line(std::string_view log_form_message);
    // Time-stamped lines, after the rotation check, with one write.
    void write_log_lines(std::string_view lines);
    void run_initial_pass(const std::string& folder_path);
    std::shared_ptr<WatchedFolder> watched_folder(const std::string& folder_path);
    // Brings the folder's tree up to date and logs what the update has to say.
    void update_tree(WatchedFolder& watched, uint32_t look);
    void report_unreadable(const std::string& folder_path, int error);
    bool is_entry_stable(int directory_fd, const char* name, const std::string& path, double min_age);
    // convert_file_to_nfc for the entry `filename` of the open directory at `directory`.
    ConversionResult convert_entry(int directory_fd, const std::string& directory,
                                   const std::string& filename, bool require_stable,
                                   std::optional<double> initial_min_age);
    bool thread_should_continue(const std::string& folder_path, uint64_t generation);
    void start_folder_thread(const std::string& folder_path);
    void run_folder_thread(const std::string& folder_path, uint64_t generation);
    void self_remove_launch_agent();
    void print(const std::string& line);
    // Whether the clash or failed-rename `line` for the entry at `path` is to be
    // written: at the first attempt, and again only when the line, the entry or its
    // target changed since it was last written.
    bool say_attempt(const std::string& path, const std::string& line, int directory_fd,
                     const std::string& filename, const std::string& target);
    // Drops what is kept per entry below the folder for entries that the pass just over
    // did not meet: they are gone (or renamed, and kept under their new path).
    // Whether anything is kept for the entry at `path` (what forget_entries_not_met
    // may drop).
    bool keeps_state_for(const std::string& path);
    void forget_entries_not_met(const std::string& folder_path, const std::unordered_set<std::string>& met);

    std::ostream& out_;
    std::mutex lock_; // guards the members below
    bool running_ = false;
    std::map<std::string, uint64_t> checker_threads_; // folder path -> thread generation
    uint64_t next_generation_ = 1;
    // Each folder's last known tree, kept up to date by its thread.
    std::unordered_map<std::string, std::shared_ptr<WatchedFolder>> folder_states_;
    std::map<std::string, int64_t> last_sizes_;
    // The entry and its target as they were when a clash or failed-rename line was
    // written, by entry path.
    struct EntryStamp {
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t mtime_ns = 0;
        int64_t ctime_ns = 0;
        int64_t size = 0;
        bool operator==(const EntryStamp&) const = default;
    };
    struct AttemptNote {
        std::string line;
        EntryStamp entry;
        EntryStamp target;
    };
    std::map<std::string, AttemptNote> attempt_notes_;
    std::set<std::string> missing_logged_;
    std::set<std::string> unreadable_logged_;
    // New entries that were still being written when first seen: their outcome is
    // reported at the first poll that settles it, as if they were still new.
    std::set<std::string> awaiting_report_;

    std::mutex log_lock_; // serialises log writes (rotation included) of all threads
    std::mutex pass_logs_lock_;
    std::set<PassLog*> pass_logs_; // open on some folder thread
    std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
    ChangeSourceFactory change_sources_;

    friend class FolderCheckerTestAccess;
};

} // namespace sorvane
