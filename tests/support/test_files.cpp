/*
 * Gives tests their raw material: files with chosen contents and ages, sorted listings, calendar
 * times and the text pieces a log check compares against. The helpers keep no state between calls;
 * log_messages builds on split_lines, and renamed_in joins the writer, both normal forms and the
 * polling wait into one check. A failed write throws, while a failed read or listing comes back
 * empty.
 */
#include "tests/support/test_files.h"

#include "tests/support/wait.h"

#include "shared/event_block.h"
#include "shared/file_io.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace sorvane::test {

std::string nfd(const std::string& text) {
    return to_nfd(text);
}
std::string nfc(const std::string& text) {
    return to_nfc(text);
}

// Throws when the write fails, so a test stops at its setup instead of failing later for an
// unclear reason.
void write_text(const std::string& path, const std::string& content) {
    std::string error;
    if (!write_file_synced(path, content, &error)) {
        throw std::runtime_error(error);
    }
}

// A file that cannot be read and an empty one both give "": the error text is dropped, so use
// entry_exists to tell whether the file is there.
std::string read_text(const std::string& path) {
    return read_file(path, nullptr).value_or("");
}

void set_age(const std::string& path, double seconds_ago) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto then = std::chrono::duration_cast<std::chrono::nanoseconds>(now) -
                      std::chrono::nanoseconds(static_cast<long long>(seconds_ago * 1e9));
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(then.count() / 1000000000LL);
    // The part below a second: 1700000000.25 s becomes tv_sec 1700000000 and tv_nsec 250000000.
    ts.tv_nsec = static_cast<long>(then.count() % 1000000000LL);
    const timespec times[2] = {ts, ts};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool entry_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> list_names(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                names.push_back(name);
            }
        }
        ::closedir(d);
    }
    // readdir gives no fixed order, so sorting is what lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string event_block_text(const std::vector<std::string>& converted,
                             const std::vector<std::string>& failed, std::string_view target_path,
                             std::string_view timestamp, bool interrupted) {
    auto joined = [](const std::vector<std::string>& items) {
        std::string out;
        for (const std::string& item : items) {
            out += (out.empty() ? "" : ", ") + item;
        }
        return out;
    };
    const std::string converted_joined = joined(converted);
    const std::string failed_joined = joined(failed);
    return EventBlock(converted.size(), converted_joined, failed.size(), failed_joined, target_path,
                      timestamp, interrupted)
        .text();
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A final line feed adds no empty line, but one in the middle does: "a\n\nb\n" gives "a", "",
    // "b".
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

Clock::time_point local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // -1 lets mktime work out whether daylight saving time holds at that moment.
    parts.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&parts));
}

// The size is tested first so that the fixed positions can be read; a bare stamp of 22 bytes
// yields an empty message.
std::vector<std::string> log_messages(const std::string& log_text) {
    std::vector<std::string> messages;
    for (const auto& line : split_lines(log_text)) {
        // "[YYYY-MM-DD HH:MM:SS] " is 22 bytes.
        if (line.size() >= 22 && line[0] == '[' && line[20] == ']' && line[21] == ' ') {
            messages.push_back(line.substr(22));
        }
    }
    return messages;
}

// `name` must differ between its two forms. For plain ASCII they are equal, so the condition asks
// for the same entry to exist and not exist, and the wait runs its full 20 s and fails.
bool renamed_in(const std::string& folder, const std::string& name) {
    write_text(folder + "/" + nfd(name), "내용");
    return wait_until(
        [&] { return entry_exists(folder + "/" + nfc(name)) && !entry_exists(folder + "/" + nfd(name)); },
        std::chrono::seconds(20));
}

} // namespace sorvane::test
