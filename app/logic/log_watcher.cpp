#include "app/logic/log_watcher.h"

#include "app/logic/log_announcements.h"
#include "shared/unicode_names.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

std::optional<std::uint64_t> file_size(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

// Everything from `offset` to the end of the file, or nothing on an error.
std::optional<std::string> read_from(const std::string& path, std::uint64_t offset) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    auto at = static_cast<off_t>(offset);
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        at += got;
    }
    ::close(fd);
    return bytes;
}

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Offset just after the first line end at or after `from`, or npos.
size_t after_line_end(std::string_view text, size_t from) {
    const size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) {
        return end;
    }
    return text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
}

// Offset just after the last line end; 0 when there is none.
size_t complete_lines_end(std::string_view text) {
    const size_t last = text.find_last_of("\r\n");
    return last == std::string_view::npos ? 0 : last + 1;
}

// Lines ended by "\n", "\r" or "\r\n"; a last piece without a line end is a line too.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = after_line_end(text, end);
    }
    return lines;
}

} // namespace

LogWatcher::LogWatcher(std::string log_path) : log_path_(std::move(log_path)) {
    position_ = file_size(log_path_).value_or(0);
}

LogPoll LogWatcher::poll() {
    const auto size = file_size(log_path_);
    if (!size) {
        return {};
    }
    if (*size < position_) {
        position_ = *size; // cleared or re-created: what it holds now is not new
        return {};
    }
    if (*size == position_) {
        return {};
    }
    const auto bytes = read_from(log_path_, position_);
    if (!bytes) {
        return {};
    }
    std::string_view text = *bytes;

    // A file rewritten past the old position can put it inside a character; the
    // fragment of that line cannot be read, so reading resumes at the next line.
    if (!text.empty() && is_continuation_byte(text.front())) {
        const size_t next_line = after_line_end(text, 0);
        if (next_line == std::string_view::npos) {
            position_ += bytes->size();
            return {};
        }
        text.remove_prefix(next_line);
    }
    // Other bytes that are not UTF-8 at the end, after the last line end, are most
    // often a character still being written: the position stays, and the next poll
    // reads them again. Inside complete lines they never change again, so waiting for
    // them would silence the watcher for good: those lines are read with the bytes
    // escaped.
    const bool valid = is_valid_utf8(text);
    if (!valid && is_valid_utf8(text.substr(0, complete_lines_end(text)))) {
        return {};
    }
    position_ += bytes->size();

    LogPoll found;
    for (std::string_view line : split_lines(text)) {
        LogLineReading reading = valid ? read_log_line(line) : read_log_line(printable_utf8(line));
        if (reading.announcement) {
            found.announcements.push_back(std::move(*reading.announcement));
        }
        found.folder_list_stale = found.folder_list_stale || reading.folder_list_stale;
    }
    return found;
}

} // namespace sorvane
