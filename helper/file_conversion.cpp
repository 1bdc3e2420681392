// One entry's way to its NFC name: the stability test and the single rename.
#include "helper/file_conversion.h"

#include "helper/folder_checker.h"
#include "helper/free_memory.h"

#include "shared/entry_rename.h"
#include "shared/paths.h"
#include "shared/system_error.h"
#include "shared/unicode_names.h"

#include <charconv>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace sorvane {
namespace {

double seconds_since_epoch(Clock::time_point when) {
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

double mtime_of(const struct stat& st) {
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

// Seconds as the log shows them: shortest form, always with a fraction ("5.0", "1.5").
std::string format_seconds(double seconds) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

int64_t nanoseconds(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Keys of a sorted set or map below `prefix` that `met` does not hold are erased.
template <typename Sorted>
size_t erase_not_met(Sorted& sorted, const std::string& prefix, const std::unordered_set<std::string>& met) {
    size_t erased = 0;
    for (auto it = sorted.lower_bound(prefix); it != sorted.end();) {
        const std::string* key;
        if constexpr (std::is_same_v<typename Sorted::key_type, typename Sorted::value_type>) {
            key = &*it;
        } else {
            key = &it->first;
        }
        if (!key->starts_with(prefix)) {
            break;
        }
        if (met.contains(*key)) {
            ++it;
        } else {
            it = sorted.erase(it);
            ++erased;
        }
    }
    return erased;
}

// Entries kept under a path follow a folder renamed to `new_path`.
template <typename Map> void move_below(Map& map, const std::string& path, const std::string& new_path) {
    map.erase(path);
    const std::string old_prefix = path + "/";
    auto it = map.lower_bound(old_prefix);
    while (it != map.end() && it->first.starts_with(old_prefix)) {
        map[new_path + it->first.substr(path.size())] = std::move(it->second);
        it = map.erase(it);
    }
}

ConversionResult outcome_only(ConversionOutcome outcome) {
    ConversionResult result;
    result.outcome = outcome;
    return result;
}

} // namespace

std::string failure_reason(const ConversionResult& result) {
    switch (result.outcome) {
    case ConversionOutcome::Renamed:
        return {};
    case ConversionOutcome::Missing:
        return "파일이 존재하지 않음";
    case ConversionOutcome::StatusUnreadable:
        return "파일 상태를 읽을 수 없음";
    case ConversionOutcome::RecentlyModified:
        return "최근 수정된 파일 (다음 주기에 재시도, " + format_seconds(result.min_age) + "s 이내)";
    case ConversionOutcome::StillWriting:
        return "아직 쓰기 중인 파일 (다음 주기에 재시도)";
    case ConversionOutcome::AlreadyNfc:
        return "이미 NFC 형식";
    case ConversionOutcome::NameTaken:
        return "변환 대상 이름이 이미 존재함 (" + result.nfc_name + ")";
    case ConversionOutcome::RenameFailed:
        return result.system_error;
    }
    return {};
}

bool FolderChecker::is_file_stable(const std::string& path, double min_age) {
    return is_entry_stable(AT_FDCWD, path.c_str(), path, min_age);
}

bool FolderChecker::is_entry_stable(int directory_fd, const char* name, const std::string& path,
                                    double min_age) {
    struct stat st {};
    if (::fstatat(directory_fd, name, &st, 0) != 0) {
        return false;
    }
    if (seconds_since_epoch(now_()) - mtime_of(st) < min_age) {
        return false;
    }
    std::optional<int64_t> previous;
    {
        std::lock_guard guard(lock_);
        auto found = last_sizes_.find(path);
        if (found != last_sizes_.end()) {
            previous = found->second;
        }
        last_sizes_[path] = static_cast<int64_t>(st.st_size);
    }
    return previous && *previous == static_cast<int64_t>(st.st_size);
}

ConversionResult FolderChecker::convert_file_to_nfc(const std::string& path, bool require_stable,
                                                    std::optional<double> initial_min_age) {
    const std::string directory(parent_path(path));
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const ConversionResult result =
        convert_entry(fd, directory, std::string(base_name(path)), require_stable, initial_min_age);
    if (fd >= 0) {
        ::close(fd);
    }
    return result;
}

ConversionResult FolderChecker::convert_entry(int directory_fd, const std::string& directory,
                                              const std::string& filename, bool require_stable,
                                              std::optional<double> initial_min_age) {
    const std::string path = join_path(directory, filename);
    struct stat st {};
    // Everything relative to the open directory: a folder above it swapped for a link
    // meanwhile cannot lead the rename elsewhere.
    if (directory_fd < 0 || ::fstatat(directory_fd, filename.c_str(), &st, 0) != 0) {
        return outcome_only(ConversionOutcome::Missing);
    }
    if (initial_min_age) {
        // The status just read is the one the age is taken from.
        if (seconds_since_epoch(now_()) - mtime_of(st) < *initial_min_age) {
            ConversionResult recent = outcome_only(ConversionOutcome::RecentlyModified);
            recent.min_age = *initial_min_age;
            return recent;
        }
    } else if (require_stable && !is_entry_stable(directory_fd, filename.c_str(), path, 1.5)) {
        return outcome_only(ConversionOutcome::StillWriting);
    }

    const std::string nfc_name = to_nfc(filename);
    if (nfc_name == filename) {
        return outcome_only(ConversionOutcome::AlreadyNfc);
    }
    int error = 0;
    switch (rename_entry_no_replace_at(directory_fd, filename.c_str(), nfc_name.c_str(), &error)) {
    case RenameOutcome::TargetExists: {
        // Another entry holds the name: never replaced.
        const std::string line = "파일명 충돌로 변환 건너뜀: " + filename + " -> " + nfc_name;
        if (say_attempt(path, line, directory_fd, filename, nfc_name)) {
            log_message(line);
        }
        ConversionResult taken = outcome_only(ConversionOutcome::NameTaken);
        taken.nfc_name = nfc_name;
        return taken;
    }
    case RenameOutcome::Failed: {
        const std::string message = errno_message(error, path, join_path(directory, nfc_name));
        const std::string line = "파일 변환 실패 " + filename + ": " + message;
        if (say_attempt(path, line, directory_fd, filename, nfc_name)) {
            log_message(line);
        }
        ConversionResult failed = outcome_only(ConversionOutcome::RenameFailed);
        failed.system_error = message;
        return failed;
    }
    case RenameOutcome::Renamed:
        break;
    }
    {
        std::lock_guard guard(lock_);
        // What is kept below a renamed folder follows it to its new path.
        if (!last_sizes_.empty() || !attempt_notes_.empty()) {
            const std::string new_path = join_path(directory, nfc_name);
            move_below(last_sizes_, path, new_path);
            move_below(attempt_notes_, path, new_path);
        }
    }
    ConversionResult renamed = outcome_only(ConversionOutcome::Renamed);
    renamed.nfc_name = nfc_name;
    return renamed;
}

bool FolderChecker::say_attempt(const std::string& path, const std::string& line, int directory_fd,
                                const std::string& filename, const std::string& target) {
    auto stamp = [directory_fd](const std::string& name) {
        EntryStamp out;
        struct stat st {};
        if (::fstatat(directory_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            out = {true,
                   static_cast<uint64_t>(st.st_dev),
                   static_cast<uint64_t>(st.st_ino),
                   nanoseconds(st.st_mtim),
                   nanoseconds(st.st_ctim),
                   static_cast<int64_t>(st.st_size)};
        }
        return out;
    };
    AttemptNote note{line, stamp(filename), stamp(target)};
    std::lock_guard guard(lock_);
    auto [found, inserted] = attempt_notes_.try_emplace(path, note);
    if (inserted) {
        return true;
    }
    if (found->second.line == note.line && found->second.entry == note.entry &&
        found->second.target == note.target) {
        return false;
    }
    found->second = std::move(note);
    return true;
}

bool FolderChecker::keeps_state_for(const std::string& path) {
    std::lock_guard guard(lock_);
    return last_sizes_.contains(path) || attempt_notes_.contains(path) || awaiting_report_.contains(path);
}

void FolderChecker::forget_entries_not_met(const std::string& folder_path,
                                           const std::unordered_set<std::string>& met) {
    // Many entries forgotten at once (a large copy removed before it settled): the
    // memory they and the poll that met them took goes back to the system.
    constexpr size_t kManyForgotten = 1024;
    const std::string prefix = folder_path.ends_with('/') ? folder_path : folder_path + "/";
    size_t forgotten = 0;
    {
        std::lock_guard guard(lock_);
        forgotten += erase_not_met(last_sizes_, prefix, met);
        forgotten += erase_not_met(attempt_notes_, prefix, met);
        forgotten += erase_not_met(awaiting_report_, prefix, met);
    }
    if (forgotten >= kManyForgotten) {
        give_back_free_memory();
    }
}

} // namespace sorvane
