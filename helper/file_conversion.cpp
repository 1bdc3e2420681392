/*
 * Takes one directory entry through a fixed series of tests and, if it passes them all, renames it
 * to its NFC name. The entry must exist, be settled under the given rule and have a name that NFC
 * changes; the first test that fails decides the outcome. Sizes and already logged failures live
 * in the entry memory, so the stability test and the suppression of repeated log lines work across
 * calls. The outcome is turned into reason text separately.
 */
#include "helper/file_conversion.h"

#include "helper/entry_memory.h"
#include "helper/helper_log.h"
#include "shared/entry_rename.h"
#include "shared/log_format.h"
#include "shared/paths.h"
#include "shared/system_error.h"
#include "shared/unicode_names.h"

#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>

namespace sorvane {
namespace {

double seconds_since_epoch(Clock::time_point when) {
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

// A double holds present-day times to well under a microsecond, ample for age limits of seconds.
// Stamps, which are compared for equality, use whole nanoseconds instead.
double mtime_of(const struct stat& st) {
    return static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) * 1e-9;
}

// Seconds as the log shows them: shortest form, always with a fraction ("5.0", "1.5").
std::string format_seconds(double seconds) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    // 5.0 comes out of to_chars as "5" and gets ".0"; "1.5" stays. The letters catch exponents,
    // "inf" and "nan", which must not get a fraction appended.
    if (text.find_first_of(".en") == std::string::npos) {
        text += ".0";
    }
    return text;
}

// The cast precedes the multiplication so that the product is computed in 64 bits whatever the
// width of time_t.
int64_t nanoseconds(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

ConversionResult outcome_only(ConversionOutcome outcome) {
    ConversionResult result;
    result.outcome = outcome;
    return result;
}

// The stability test: old enough, and the same size as at an earlier look.
bool is_entry_stable(int directory_fd, const std::string& filename, const std::string& path,
                     EntryMemory& memory) {
    struct stat st {};
    if (::fstatat(directory_fd, filename.c_str(), &st, 0) != 0) {
        return false;
    }
    // Returns before the size is recorded, so only looks at an old enough entry count. Seen at
    // ages 1, 2 and 3 seconds with one size, an entry is too young, then recorded, then stable. A
    // modification time in the future gives a negative age and also waits.
    if (seconds_since_epoch(Clock::now()) - mtime_of(st) < kStableMinAge) {
        return false;
    }
    const auto size = static_cast<int64_t>(st.st_size);
    const std::optional<int64_t> previous = memory.exchange_size(path, size);
    return previous && *previous == size;
}

// Describes a link itself, not what it points to. If the status cannot be read, the default stamp
// remains, so two looks at an absent name compare equal.
EntryStamp stamp_of(int directory_fd, const std::string& name) {
    EntryStamp stamp;
    struct stat st {};
    if (::fstatat(directory_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        stamp = {true,
                 static_cast<uint64_t>(st.st_dev),
                 static_cast<uint64_t>(st.st_ino),
                 nanoseconds(st.st_mtim),
                 nanoseconds(st.st_ctim),
                 static_cast<int64_t>(st.st_size)};
    }
    return stamp;
}

// Logs the clash or failed-rename `line` unless it was said for this entry and target
// as they are now.
void say_attempt(int directory_fd, const std::string& path, const std::string& filename,
                 const std::string& target, const std::string& line, EntryMemory& memory, HelperLog& log) {
    // Both stamps are taken at each attempt, so replacing or touching the entry that holds the
    // target name is enough to have the same line logged again.
    if (memory.note_attempt(path, {line, stamp_of(directory_fd, filename), stamp_of(directory_fd, target)})) {
        log.log_message(line);
    }
}

} // namespace

ConversionResult convert_entry(int directory_fd, const std::string& directory, const std::string& filename,
                               const SettleRule& rule, EntryMemory& memory, HelperLog& log) {
    const std::string path = join_path(directory, filename);
    struct stat st {};
    // Everything relative to the open directory: a folder above it swapped for a link
    // meanwhile cannot lead the rename elsewhere.
    if (directory_fd < 0 || ::fstatat(directory_fd, filename.c_str(), &st, 0) != 0) {
        // Any failure of the status call ends here. Links are followed, so one whose target is
        // gone counts as missing too.
        return outcome_only(ConversionOutcome::Missing);
    }
    // A minimum age takes precedence over require_stable and leaves the size memory untouched.
    // With neither set, the entry goes straight on to the name test.
    if (rule.initial_min_age) {
        // The status just read is the one the age is taken from.
        if (seconds_since_epoch(Clock::now()) - mtime_of(st) < *rule.initial_min_age) {
            ConversionResult recent = outcome_only(ConversionOutcome::RecentlyModified);
            recent.min_age = *rule.initial_min_age;
            return recent;
        }
    } else if (rule.require_stable && !is_entry_stable(directory_fd, filename, path, memory)) {
        // This test runs before the name is examined, so an entry already in NFC is also reported
        // as still being written until it settles.
        return outcome_only(ConversionOutcome::StillWriting);
    }

    const std::string nfc_name = to_nfc(filename);
    // The comparison is byte for byte: a decomposed 가 takes six bytes in UTF-8 and its composed
    // form three, so such a name differs and goes on to the rename.
    if (nfc_name == filename) {
        return outcome_only(ConversionOutcome::AlreadyNfc);
    }
    int error = 0;
    switch (rename_entry_no_replace_at(directory_fd, filename.c_str(), nfc_name.c_str(), &error)) {
    case RenameOutcome::TargetExists: {
        // Another entry holds the name: never replaced.
        say_attempt(directory_fd, path, filename, nfc_name,
                    "파일명 충돌로 변환 건너뜀: " + filename + " -> " + nfc_name, memory, log);
        ConversionResult taken = outcome_only(ConversionOutcome::NameTaken);
        taken.nfc_name = nfc_name;
        return taken;
    }
    case RenameOutcome::Failed: {
        const std::string message = errno_message(error, path, join_path(directory, nfc_name));
        say_attempt(directory_fd, path, filename, nfc_name, "파일 변환 실패 " + filename + ": " + message,
                    memory, log);
        ConversionResult failed = outcome_only(ConversionOutcome::RenameFailed);
        failed.system_error = message;
        return failed;
    }
    case RenameOutcome::Renamed:
        break;
    }
    // What is kept below a renamed folder follows it to its new path.
    memory.follow_rename(path, join_path(directory, nfc_name));
    ConversionResult renamed = outcome_only(ConversionOutcome::Renamed);
    renamed.nfc_name = nfc_name;
    return renamed;
}

// The switch has no default, so compilers can warn when an outcome is added without a text here.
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

} // namespace sorvane
