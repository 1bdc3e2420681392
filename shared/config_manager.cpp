/*
 * Turns a JSON file into typed settings, with a default record built in the constructor filling
 * the gaps. Reads take the shared lock in load_record and merge the stored record with the
 * defaults in read_record_unlocked; a failed read yields the defaults, not an exception. Changes
 * to single members hold the exclusive lock across a fresh read, the edit and
 * write_record_unlocked. The methods ending in _unlocked take no lock themselves and rely on their
 * caller for it. On first use the constructor fills the store from an older folder if it can,
 * otherwise from the defaults.
 */
#include "shared/config_manager.h"

#include "shared/file_io.h"
#include "shared/file_lock.h"
#include "shared/json_limits.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <iostream>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sorvane {
namespace {

constexpr const char* kConfigFileName = "config.json";
constexpr const char* kTempFileName = "config.json.tmp";
// The lock has a file of its own because each save replaces config.json by a rename: a lock held
// on the configuration itself would stay with the replaced file.
constexpr const char* kLockFileName = "config.lock";
constexpr const char* kLogFileName = "sorvane.log";

// Far above any real configuration; a larger file is refused as unreadable before it
// is parsed (every helper log line reads the file anew).
constexpr size_t kMaxConfigBytes = 4u << 20;

// Parses the file's text; a top-level value that is not an object is an error.
std::optional<Json> parse_record(const std::string& text, std::string* error) {
    // Depth is checked on the raw text, before the parser builds any value from it.
    if (json_nesting_exceeds(text)) {
        *error = "JSON nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return std::nullopt;
    }
    try {
        Json parsed = Json::parse(text);
        if (!parsed.is_object()) {
            *error = "top-level JSON value is not an object";
            return std::nullopt;
        }
        return parsed;
    } catch (const Json::exception& e) {
        *error = e.what();
        return std::nullopt;
    }
}

// Copies a file to a new file (never through a link, never over an existing entry)
// with its permissions and access/modification times.
bool copy_with_times(const std::string& from, const std::string& to, std::string* error) {
    const auto content = read_file(from, error);
    if (!content) {
        return false;
    }
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) {
        *error = errno_message(errno, from);
        return false;
    }
    // O_EXCL makes the open fail if any entry has this name. The file starts as 0600, so a source
    // with narrow permissions is not exposed while its content is being written.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = open_error_message(errno, to);
        return false;
    }
    // futimens expects the access time first, then the modification time. They are set after the
    // write, which would otherwise move the modification time to now.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    const bool ok =
        write_all(fd, *content) && ::fchmod(fd, st.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
    // The steps stop at the first failure, so errno belongs to that step; it is kept here because
    // close may overwrite it.
    const int saved = errno;
    ::close(fd);
    if (!ok) {
        *error = errno_message(saved, to);
    }
    return ok;
}

} // namespace

ConfigManager::ConfigManager() : ConfigManager(home_directory()) {}

ConfigManager::ConfigManager(const std::string& home, std::ostream* out)
    : home_(home), config_dir_(config_directory_for(home)),
      config_file_(join_path(config_dir_, kConfigFileName)),
      lock_file_(join_path(config_dir_, kLockFileName)),
      default_config_(default_config_record(join_path(config_dir_, kLogFileName))),
      out_(out ? out : &std::cout) {
    // The order matters: the folder must exist before the lock file can be opened in it, and
    // migration must run before the defaults are saved, since it does nothing once a configuration
    // file exists. The file is checked again afterwards because migration may have found nothing
    // or failed to save.
    std::error_code ec;
    create_private_directory(config_dir_, ec);
    if (ec) {
        throw std::system_error(ec, "'" + config_dir_ + "'");
    }
    if (!path_exists(config_file_)) {
        migrate_old_config();
    }
    if (!path_exists(config_file_)) {
        save_if_missing(default_config_);
    }
}

void ConfigManager::print(const std::string& line) const {
    // One write per line: the helper's standard output is a file shared by its threads.
    (*out_) << (line + "\n") << std::flush;
}

void ConfigManager::report_load_failure(const std::string& error, const std::string& file) const {
    struct stat st {};
    // The state joins the error, the file name and, if lstat succeeds, the file's identity, size
    // and times. The NUL separators keep neighbouring fields apart: sizes and times of 1, 23 and
    // 12, 3 would otherwise both read 123. Polling an unchanged broken file gives the same string
    // and stays silent; editing it changes the size or a time and is reported again.
    std::string state = error + '\0' + file;
    if (::lstat(file.c_str(), &st) == 0) {
        for (const auto value :
             {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
              static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
              static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_nsec)}) {
            state += '\0' + std::to_string(value);
        }
    }
    {
        // Comparing and storing happen under one lock, so of several threads that meet the same
        // failure together only one prints. The lock is released before the output is written.
        std::lock_guard guard(load_failure_->lock);
        if (load_failure_->last == state) {
            return;
        }
        load_failure_->last = std::move(state);
    }
    print("설정 로드 실패: " + error);
}

void ConfigManager::forget_load_failure() const {
    std::lock_guard guard(load_failure_->lock);
    // A recorded state holds at least one NUL, so it can never equal the empty string: the next
    // failure is printed even if it is the same as the last one.
    load_failure_->last.clear();
}

// The caller must hold the lock, in either mode. A record comes back in every case; only failure,
// when given, tells the caller that it is the defaults.
Json ConfigManager::read_record_unlocked(std::string* failure) const {
    std::string error;
    auto text = read_regular_file(config_file_, kMaxConfigBytes, &error);
    std::optional<Json> stored;
    if (text) {
        stored = parse_record(*text, &error);
    }
    // This covers both a file that could not be read and text that could not be parsed; error
    // holds the reason from whichever step failed.
    if (!stored) {
        report_load_failure(error, config_file_);
        if (failure) {
            *failure = error;
        }
        return merge_with_defaults(default_config_, Json::object());
    }
    forget_load_failure();
    return merge_with_defaults(default_config_, *stored);
}

// The caller must hold the exclusive lock: the temporary file has one fixed name, which two
// writers at once would fight over.
bool ConfigManager::write_record_unlocked(const Json& record) const {
    const std::string temp_path = join_path(config_dir_, kTempFileName);
    std::string error;
    bool ok = false;
    try {
        const std::string text = render_config_text(record);
        if (write_new_file_synced(temp_path, text, 0600, &error)) {
            // The temporary file lies in the same folder, so rename replaces the configuration in
            // one step: a reader finds the whole old file or the whole new one, never a
            // half-written one.
            if (::rename(temp_path.c_str(), config_file_.c_str()) == 0) {
                ok = true;
            } else {
                error = errno_message(errno, temp_path, config_file_);
            }
        }
    } catch (const Json::exception& e) {
        // A record that cannot be rendered becomes an ordinary failed save, and the existing file
        // is left as it was.
        error = e.what();
    }
    if (!ok) {
        print("설정 저장 실패: " + error);
        ::unlink(temp_path.c_str());
    }
    return ok;
}

Json ConfigManager::load_config() const {
    return load_record(nullptr);
}

Json ConfigManager::load_record(std::string* failure) const {
    FileLock lock(lock_file_, FileLock::Mode::Shared);
    if (!lock.locked()) {
        // The failure is recorded against the lock file, so its state is what decides whether the
        // message is repeated. The configuration is not read at all without the lock.
        report_load_failure(lock.error(), lock_file_);
        if (failure) {
            *failure = lock.error();
        }
        return merge_with_defaults(default_config_, Json::object());
    }
    return read_record_unlocked(failure);
}

// Writes the given record as a whole without reading the stored one first. A caller that loaded
// the record earlier would overwrite changes made since then; update_config is the way to change
// single members.
bool ConfigManager::save_config(const Json& record) const {
    FileLock lock(lock_file_, FileLock::Mode::Exclusive);
    if (!lock.locked()) {
        print("설정 저장 실패: " + lock.error());
        return false;
    }
    return write_record_unlocked(record);
}

ConfigManager::FirstSave ConfigManager::save_if_missing(const Json& record) const {
    FileLock lock(lock_file_, FileLock::Mode::Exclusive);
    if (!lock.locked()) {
        print("설정 저장 실패: " + lock.error());
        return FirstSave::Failed;
    }
    // Callers have tested for the file without the lock, so only this test under it is decisive.
    if (path_exists(config_file_)) {
        return FirstSave::AlreadyThere;
    }
    return write_record_unlocked(record) ? FirstSave::Saved : FirstSave::Failed;
}

bool ConfigManager::update_config(const std::function<void(Json&)>& change) const {
    FileLock lock(lock_file_, FileLock::Mode::Exclusive);
    if (!lock.locked()) {
        print("설정 저장 실패: " + lock.error());
        return false;
    }
    // The unlocked read and write are used because the exclusive lock is already held, from before
    // the read until after the write. The change function runs inside that span, so it should edit
    // the record it is given and not call methods here that take the lock again.
    Json record = read_record_unlocked();
    change(record);
    return write_record_unlocked(record);
}

void ConfigManager::migrate_old_config() const {
    if (path_exists(config_file_)) {
        return;
    }
    // The order is the preference: the Desktop folder is tried only if the Library one has no
    // configuration or an unreadable one.
    const std::string candidates[] = {
        join_path(join_path(join_path(home_, "Library"), "Application Support"), "Mirevo"),
        join_path(join_path(home_, "Desktop"), "Mirevo_Config"),
    };
    for (const auto& old_dir : candidates) {
        if (!path_exists(join_path(old_dir, kConfigFileName))) {
            continue;
        }
        // An unreadable candidate is reported and the next one is tried; once one
        // could be read, later candidates are not looked at.
        if (try_migrate_from(old_dir)) {
            return;
        }
    }
}

bool ConfigManager::try_migrate_from(const std::string& old_dir) const {
    const std::string old_file = join_path(old_dir, kConfigFileName);
    std::string error;
    auto text = read_regular_file(old_file, kMaxConfigBytes, &error);
    std::optional<Json> old_record;
    if (text) {
        old_record = parse_record(*text, &error);
    }
    if (!old_record) {
        print("설정 이전 중 오류 (" + old_dir + "): " + error);
        return false;
    }
    // This is tested before the merge, where a default list could hide that the old record had
    // none. A list already under the new key is kept, even an empty one.
    if (!old_record->contains(config_key::kCheckedFolders)) {
        // The right side is evaluated and copied before operator[] adds the new member, so the
        // iterator is not used after the record has changed. Without an old list the new one
        // starts empty.
        auto monitored = old_record->find(config_key::kOldMonitoredFolders);
        (*old_record)[config_key::kCheckedFolders] =
            monitored != old_record->end() ? *monitored : Json::array();
    }
    (*old_record)[config_key::kLogFile] = default_config_[config_key::kLogFile];
    // Another program starting at the same moment may have taken over (or created)
    // the file meanwhile; its file stands.
    if (save_if_missing(merge_with_defaults(default_config_, *old_record)) != FirstSave::Saved) {
        // True here means only that the search ends, not that anything was saved. After a failed
        // save the constructor still finds no file and tries to store the defaults.
        return true;
    }
    print("설정 파일을 이전했습니다: " + old_file + " → " + config_file_);

    const std::string new_log = join_path(config_dir_, kLogFileName);
    // lstat also finds a link whose target is missing, so any entry under the log's name prevents
    // the copy.
    if (struct stat st{}; ::lstat(new_log.c_str(), &st) == 0) {
        return true;
    }
    // Only the first log that exists is tried, since the loop ends whether or not the copy
    // succeeds. A failed copy is just reported: the settings have been moved by then, so the
    // result stays true.
    for (const char* name : {"sorvane.log", "mirevo.log"}) {
        const std::string legacy_log = join_path(old_dir, name);
        if (!path_exists(legacy_log)) {
            continue;
        }
        if (copy_with_times(legacy_log, new_log, &error)) {
            print("로그 파일을 이전했습니다: " + legacy_log + " → " + new_log);
        } else {
            print("설정 이전 중 오류 (" + old_dir + "): " + error);
        }
        break;
    }
    return true;
}

bool ConfigManager::add_checked_folder(const std::string& path) const {
    // Folders are stored and compared in resolved form, so two spellings that resolve to the same
    // path count as one entry.
    const std::string resolved = resolve_path(path);
    FileLock lock(lock_file_, FileLock::Mode::Exclusive);
    if (!lock.locked()) {
        print("설정 저장 실패: " + lock.error());
        return false;
    }
    Json record = read_record_unlocked();
    Json& folders = record[config_key::kCheckedFolders];
    // operator[] adds a null for a missing member, so this handles an absent list as well as one
    // of the wrong type.
    if (!folders.is_array()) {
        folders = Json::array();
    }
    if (std::find(folders.begin(), folders.end(), Json(resolved)) != folders.end()) {
        // The folder is already listed, which counts as success and needs no write.
        return true;
    }
    folders.push_back(resolved);
    return write_record_unlocked(record);
}

bool ConfigManager::remove_checked_folder(const std::string& path) const {
    const std::string resolved = resolve_path(path);
    FileLock lock(lock_file_, FileLock::Mode::Exclusive);
    if (!lock.locked()) {
        print("설정 저장 실패: " + lock.error());
        return false;
    }
    Json record = read_record_unlocked();
    Json& folders = record[config_key::kCheckedFolders];
    if (!folders.is_array()) {
        // Nothing to remove is a success too. Any null that operator[] added exists only in this
        // local copy, which is dropped unsaved.
        return true;
    }
    auto found = std::find(folders.begin(), folders.end(), Json(resolved));
    if (found == folders.end()) {
        return true;
    }
    folders.erase(found);
    return write_record_unlocked(record);
}

std::vector<std::string> ConfigManager::checked_folders(std::string* load_error) const {
    // load_error is written only on failure, so the caller should pass in an empty string to tell
    // the two cases apart.
    const Json record = load_record(load_error);
    std::vector<std::string> folders;
    auto found = record.find(config_key::kCheckedFolders);
    if (found == record.end() || !found->is_array()) {
        return folders;
    }
    for (const auto& item : *found) {
        // Entries that are not text are skipped without a message: ["/a", 3, "/b"] gives "/a" and
        // "/b".
        if (item.is_string()) {
            folders.push_back(item.get<std::string>());
        }
    }
    return folders;
}

bool ConfigManager::flag(const std::string& key) const {
    const Json record = load_config();
    auto found = record.find(key);
    if (found != record.end() && found->is_boolean()) {
        return found->get<bool>();
    }
    // Reached when the loaded value is absent or not a boolean, such as 1 or "true". A key without
    // a boolean default either reads as false.
    auto fallback = default_config_.find(key);
    return fallback != default_config_.end() && fallback->is_boolean() && fallback->get<bool>();
}

bool ConfigManager::set_flag(const std::string& key, bool value) const {
    return update_config([&](Json& record) { record[key] = value; });
}

bool ConfigManager::set_launch_agent_enabled(bool enabled) const {
    return set_flag(config_key::kLaunchAgentEnabled, enabled);
}
bool ConfigManager::is_launch_agent_enabled() const {
    return flag(config_key::kLaunchAgentEnabled);
}
bool ConfigManager::is_onboarding_completed() const {
    return flag(config_key::kOnboardingCompleted);
}
bool ConfigManager::set_onboarding_completed(bool completed) const {
    return set_flag(config_key::kOnboardingCompleted, completed);
}

std::string ConfigManager::log_file_path() const {
    const Json record = load_config();
    auto found = record.find(config_key::kLogFile);
    if (found != record.end() && found->is_string()) {
        return found->get<std::string>();
    }
    // operator[] on a const record cannot add a missing member, so the default record must always
    // hold a text under this key.
    return default_config_[config_key::kLogFile].get<std::string>();
}

double ConfigManager::check_interval() const {
    const Json record = load_config();
    auto found = record.find(config_key::kCheckInterval);
    if (found != record.end() && found->is_number()) {
        const double value = found->get<double>();
        // Zero, negative and non-finite values fall through to 1.0, while 0.25 is returned as it
        // is.
        if (std::isfinite(value) && value > 0) {
            return value;
        }
    }
    return 1.0;
}

bool ConfigManager::is_update_check_enabled() const {
    const Json record = load_config();
    auto section = record.find(config_key::kUpdateCheck);
    if (section != record.end() && section->is_object()) {
        auto enabled = section->find(config_key::kUpdateCheckEnabled);
        if (enabled != section->end() && enabled->is_boolean()) {
            return enabled->get<bool>();
        }
    }
    // The check counts as enabled unless a stored boolean says otherwise; a damaged section does
    // not turn it off.
    return true;
}

namespace {
// A missing section, a missing member, a null and a value of another type all give nullopt.
std::optional<std::string> update_check_text(const Json& record, const char* key) {
    auto section = record.find(config_key::kUpdateCheck);
    if (section != record.end() && section->is_object()) {
        auto value = section->find(key);
        if (value != section->end() && value->is_string()) {
            return value->get<std::string>();
        }
    }
    return std::nullopt;
}

Json optional_text(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}
} // namespace

bool ConfigManager::set_update_check_member(const std::string& key, const Json& value) const {
    // Capturing by reference is enough because update_config calls the function before it returns.
    return update_config([&](Json& record) {
        Json& section = record[config_key::kUpdateCheck];
        if (!section.is_object()) {
            // A section that is missing or not an object is replaced by the whole default section,
            // so the other members exist too. An intact section keeps them and changes only this
            // key.
            section = default_config_[config_key::kUpdateCheck];
        }
        section[key] = value;
    });
}

bool ConfigManager::set_update_check_enabled(bool enabled) const {
    return set_update_check_member(config_key::kUpdateCheckEnabled, enabled);
}
std::optional<std::string> ConfigManager::last_update_check_at() const {
    return update_check_text(load_config(), config_key::kLastCheckedAt);
}
bool ConfigManager::set_last_update_check_at(const std::optional<std::string>& when) const {
    return set_update_check_member(config_key::kLastCheckedAt, optional_text(when));
}
std::optional<std::string> ConfigManager::skip_version() const {
    return update_check_text(load_config(), config_key::kSkipVersion);
}
// Passing nullopt stores a null, which skip_version reads back as nullopt, so this is also how a
// skipped version is cleared.
bool ConfigManager::set_skip_version(const std::optional<std::string>& version) const {
    return set_update_check_member(config_key::kSkipVersion, optional_text(version));
}

} // namespace sorvane
