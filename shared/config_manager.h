// The configuration store: one JSON file shared by the application and the helper,
// read anew by every operation and written atomically under an advisory lock.
#pragma once

#include "shared/config_record.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sorvane {

class ConfigManager {
public:
    // Uses the current user's home folder.
    ConfigManager();
    // Uses the given home folder; messages go to `out`. Throws std::system_error when
    // the configuration folder cannot be created.
    explicit ConfigManager(const std::string& home, std::ostream* out = nullptr);

    const std::string& config_dir() const { return config_dir_; }
    const std::string& config_file() const { return config_file_; }
    const std::string& lock_file() const { return lock_file_; }
    const Json& default_config() const { return default_config_; }

    Json load_config() const;
    bool save_config(const Json& record) const;
    void migrate_old_config() const;

    // Load, change and save under one exclusive lock, so that concurrent changes of
    // other members by other threads or processes are never lost.
    bool update_config(const std::function<void(Json&)>& change) const;

    bool add_checked_folder(const std::string& path) const;
    bool remove_checked_folder(const std::string& path) const;
    std::vector<std::string> checked_folders() const { return checked_folders(nullptr); }
    // The same; when the configuration could not be read (and the list is the default
    // one), `load_error` says why.
    std::vector<std::string> checked_folders(std::string* load_error) const;

    bool set_launch_agent_enabled(bool enabled) const;
    bool is_launch_agent_enabled() const;
    std::string log_file_path() const;
    double check_interval() const;
    bool is_onboarding_completed() const;
    bool set_onboarding_completed(bool completed) const;

    bool is_update_check_enabled() const;
    bool set_update_check_enabled(bool enabled) const;
    std::optional<std::string> last_update_check_at() const;
    bool set_last_update_check_at(const std::optional<std::string>& when) const;
    std::optional<std::string> skip_version() const;
    bool set_skip_version(const std::optional<std::string>& version) const;

    // Reads one boolean member (default when absent or not a boolean); for the flags
    // that have no accessor of their own.
    bool flag(const std::string& key) const;
    bool set_flag(const std::string& key, bool value) const;

private:
    enum class FirstSave { Saved, AlreadyThere, Failed };
    // Saves the record only while no configuration file exists, decided under the
    // exclusive lock: programs that start at the same moment must not write their
    // first record over a file that another of them has created and changed meanwhile.
    FirstSave save_if_missing(const Json& record) const;
    // `failure` (when given) receives the reason when the stored record could not be
    // read and the defaults stand in.
    Json load_record(std::string* failure) const;
    Json read_record_unlocked(std::string* failure = nullptr) const;
    bool write_record_unlocked(const Json& record) const;
    bool set_update_check_member(const std::string& key, const Json& value) const;
    // False when the candidate's configuration could not be read: try the next one.
    bool try_migrate_from(const std::string& old_dir) const;
    void print(const std::string& line) const;
    // "설정 로드 실패: {error}", once for each state of `file` (the configuration or its
    // lock): a helper that reads an unreadable configuration for every poll says so
    // once, and again when the file changes. A load that succeeds resets it.
    void report_load_failure(const std::string& error, const std::string& file) const;
    void forget_load_failure() const;

    std::string home_;
    std::string config_dir_;
    std::string config_file_;
    std::string lock_file_;
    Json default_config_;
    std::ostream* out_;
    struct LoadFailureReport {
        std::mutex lock;
        std::string last; // the failure and the file's state when it was said
    };
    std::shared_ptr<LoadFailureReport> load_failure_ = std::make_shared<LoadFailureReport>();
};

} // namespace sorvane
