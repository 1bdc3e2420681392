#include "app/central_log/log_watcher.h"

#include "app/central_log/log_announcements.h"
#include "shared/file_io.h"
#include "shared/log_protocol.h"
#include "shared/log_rotation.h"
#include "shared/unicode_names.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// How much of the last line read is kept to find it again after a rotation: with its
// time stamp, enough to tell it from every other line in practice.
constexpr size_t kRememberedLineBytes = 4096;

// The bytes from `from` to `to`, or nothing on an error.
std::optional<std::string> read_range(int fd, std::uint64_t from, std::uint64_t to) {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(to > from ? to - from : 0));
    char buffer[65536];
    auto at = static_cast<off_t>(from);
    while (static_cast<std::uint64_t>(at) < to) {
        const size_t wanted = std::min<std::uint64_t>(sizeof buffer, to - static_cast<std::uint64_t>(at));
        const ssize_t got = ::pread(fd, buffer, wanted, at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
        at += got;
    }
    return bytes;
}

bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool is_line_end(char c) {
    return c == '\n' || c == '\r';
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

// Adds the announcements of the lines in order; summary lines of one kind right after
// each other are one batch and make one announcement.
class AnnouncementList {
public:
    void add(std::string_view line) {
        const std::optional<HelperEvent> event = parse_helper_event(line);
        if (event &&
            (event->kind == HelperEventKind::Renamed || event->kind == HelperEventKind::RenameFailed)) {
            if (pending_ && pending_->kind == event->kind) {
                pending_->count += event->count;
            } else {
                finish_batch();
                pending_ = *event;
            }
            return;
        }
        finish_batch();
        if (event) {
            take_reading(reading_for_event(*event));
        }
    }

    LogPoll take() {
        finish_batch();
        return std::move(poll_);
    }

private:
    void finish_batch() {
        if (pending_) {
            take_reading(reading_for_event(*pending_));
            pending_.reset();
        }
    }

    void take_reading(LogLineReading reading) {
        if (reading.announcement) {
            poll_.announcements.push_back(std::move(*reading.announcement));
        }
        poll_.folder_list_stale = poll_.folder_list_stale || reading.folder_list_stale;
    }

    std::optional<HelperEvent> pending_;
    LogPoll poll_;
};

} // namespace

LogWatcher::LogWatcher(std::string log_path) : log_path_(std::move(log_path)) {
    const int fd = open_regular_file(log_path_, O_RDONLY, 0, nullptr);
    if (fd < 0) {
        return;
    }
    struct stat status {};
    if (::fstat(fd, &status) == 0) {
        position_ = static_cast<std::uint64_t>(status.st_size);
        device_ = status.st_dev;
        inode_ = status.st_ino;
        // The last complete line so far, to find the place again if the log is
        // rotated before anything new is read.
        const std::uint64_t from = position_ > kRememberedLineBytes ? position_ - kRememberedLineBytes : 0;
        if (const auto tail = read_range(fd, from, position_)) {
            remember_last_line(*tail, from);
            if (from > 0 && last_line_whole_ && line_end_ - last_line_.size() == from) {
                last_line_whole_ = false; // the line may begin before what was read
            }
        }
    }
    ::close(fd);
}

void LogWatcher::remember_last_line(std::string_view text, std::uint64_t text_offset) {
    const size_t end = complete_lines_end(text);
    if (end == 0) {
        return;
    }
    // The start of that line: after the line end before its own.
    size_t line_start = end - 1;
    if (line_start > 0 && text[line_start] == '\n' && text[line_start - 1] == '\r') {
        --line_start;
    }
    while (line_start > 0 && !is_line_end(text[line_start - 1])) {
        --line_start;
    }
    const size_t kept_from =
        std::max(line_start, end > kRememberedLineBytes ? end - kRememberedLineBytes : 0);
    last_line_.assign(text.substr(kept_from, end - kept_from));
    last_line_whole_ = kept_from == line_start;
    line_end_ = text_offset + end;
}

bool LogWatcher::still_in_place(int fd, std::uint64_t size) const {
    if (size < position_) {
        return false;
    }
    if (last_line_.empty()) {
        return true;
    }
    const auto before = read_range(fd, line_end_ - last_line_.size(), line_end_);
    return before && *before == last_line_;
}

std::optional<std::uint64_t> LogWatcher::find_resume_point(int fd, std::uint64_t size) const {
    const auto text = read_range(fd, 0, size);
    if (!text) {
        return std::nullopt;
    }
    if (!last_line_.empty()) {
        // The first place it is found: a line read twice is better than one never read.
        for (size_t at = text->find(last_line_); at != std::string::npos;
             at = text->find(last_line_, at + 1)) {
            if (!last_line_whole_ || at == 0 || is_line_end((*text)[at - 1])) {
                return at + last_line_.size();
            }
        }
    }
    // The size cap removed that line with the oldest ones and says so in the first line:
    // every line still there came after it.
    if (is_size_cut_line(std::string_view(*text).substr(0, text->find('\n')))) {
        return 0;
    }
    return std::nullopt;
}

LogPoll LogWatcher::poll() {
    struct stat status {};
    if (::lstat(log_path_.c_str(), &status) != 0) {
        return {};
    }
    if (status.st_dev == device_ && status.st_ino == inode_ &&
        static_cast<std::uint64_t>(status.st_size) == position_) {
        return {}; // nothing new: one status call
    }
    const int fd = open_regular_file(log_path_, O_RDONLY, 0, nullptr);
    if (fd < 0) {
        return {};
    }
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &status) != 0) {
        return {};
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const bool same_file = status.st_dev == device_ && status.st_ino == inode_;
    const bool first_file = device_ == 0 && inode_ == 0;
    std::uint64_t start = position_;
    if (first_file) {
        start = 0; // the log appeared after the watcher started: all of it is new
    } else if (!same_file || !still_in_place(fd, size)) {
        // Rotated, rewritten or cleared: go on after the last line read, wherever it is
        // now; when it is gone, what the file holds is not new.
        const auto resume = find_resume_point(fd, size);
        start = resume.value_or(size);
        line_end_ = start;
        if (!resume) {
            last_line_.clear();
        }
    }
    device_ = status.st_dev;
    inode_ = status.st_ino;
    position_ = start;
    if (size <= start) {
        return {};
    }
    const auto bytes = read_range(fd, start, size);
    if (!bytes) {
        return {};
    }
    std::string_view text = *bytes;
    std::uint64_t text_offset = start;

    // A file rewritten past the old position can put it inside a character; the
    // fragment of that line cannot be read, so reading resumes at the next line.
    if (!text.empty() && is_continuation_byte(text.front())) {
        const size_t next_line = after_line_end(text, 0);
        if (next_line == std::string_view::npos) {
            position_ += bytes->size();
            return {};
        }
        text.remove_prefix(next_line);
        text_offset += next_line;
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
    remember_last_line(text, text_offset);

    AnnouncementList announcements;
    for (std::string_view line : split_lines(text)) {
        if (valid) {
            announcements.add(line);
        } else {
            announcements.add(printable_utf8(line));
        }
    }
    return announcements.take();
}

} // namespace sorvane
