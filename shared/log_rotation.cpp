#include "shared/log_rotation.h"

#include "shared/file_io.h"
#include "shared/log_guard.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace sorvane {
namespace {

bool is_single_boundary(UChar32 c) {
    switch (c) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x1C:
    case 0x1D:
    case 0x1E:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

struct LineInfo {
    size_t characters = 0;
    UChar32 prefix[11] = {};
};

bool is_expired(const LineInfo& line, std::string_view cutoff) {
    if (line.characters <= 11 || line.prefix[0] != '[') {
        return false;
    }
    // Characters 2..11 against the cut-off date, code point by code point.
    for (size_t i = 0; i < 10; ++i) {
        const UChar32 c = line.prefix[i + 1];
        const UChar32 d = i < cutoff.size() ? static_cast<unsigned char>(cutoff[i]) : -1;
        if (d < 0) {
            return false; // cut-off is a prefix: not lower
        }
        if (c != d) {
            return c < d;
        }
    }
    return cutoff.size() > 10;
}

} // namespace

std::optional<std::string> drop_old_log_lines(std::string_view text, std::string_view cutoff) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return std::nullopt; // beyond what the decoder indexes: the file stays unrotated
    }
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::string kept;
    kept.reserve(text.size());
    int32_t line_start = 0;
    LineInfo line;
    int32_t i = 0;
    auto finish_line = [&](int32_t end) {
        if (!is_expired(line, cutoff)) {
            kept.append(text.data() + line_start, static_cast<size_t>(end - line_start));
        }
        line_start = end;
        line = LineInfo{};
    };
    while (i < length) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            return std::nullopt;
        }
        if (line.characters < 11) {
            line.prefix[line.characters] = c;
        }
        ++line.characters;
        if (is_single_boundary(c)) {
            if (c == '\r' && i < length && s[i] == '\n') {
                ++i;
                ++line.characters;
            }
            finish_line(i);
        }
    }
    if (line_start < length) {
        finish_line(length);
    }
    return kept;
}

std::string_view newest_lines_within(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    // The first line end at or after the first byte that must go; the line feed is the
    // line end of every writer, and the bytes of an escaped name never hold one.
    const size_t must_go = text.size() - max_bytes;
    const size_t line_end = text.find('\n', must_go - 1);
    if (line_end == std::string_view::npos) {
        return text.substr(text.size());
    }
    return text.substr(line_end + 1);
}

namespace {

constexpr std::string_view kSizeCutPrefix = "로그가 크기 제한을 넘어 오래된 기록을 지웠습니다: ";

struct Segment {
    size_t begin = 0;
    size_t end = 0;
    bool block = false;
    bool kept = true;
};

// The text's lines ("\n" ends one), each event block one segment of its own.
std::vector<Segment> log_segments(std::string_view text) {
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t line_feed = text.find('\n', at);
        const size_t end = line_feed == std::string_view::npos ? text.size() : line_feed + 1;
        lines.emplace_back(at, end);
        at = end;
    }
    auto line_is = [&](size_t i, std::string_view content) {
        return i < lines.size() &&
               text.substr(lines[i].first, lines[i].second - lines[i].first) == std::string(content) + "\n";
    };
    std::vector<Segment> segments;
    for (size_t i = 0; i < lines.size();) {
        if (line_is(i, "") && line_is(i + 1, kEventBlockTitle)) {
            size_t last = i + 2;
            while (last < lines.size() && !line_is(last, kEventBlockEnd) &&
                   !line_is(last, kEventBlockTitle)) {
                ++last;
            }
            if (line_is(last, kEventBlockEnd)) {
                if (line_is(last + 1, "")) {
                    ++last;
                }
                segments.push_back({lines[i].first, lines[last].second, true});
                i = last + 1;
                continue;
            }
        }
        segments.push_back({lines[i].first, lines[i].second, false});
        ++i;
    }
    return segments;
}

} // namespace

std::string size_cut_message(size_t lines, size_t blocks) {
    return std::string(kSizeCutPrefix) + "줄 " + std::to_string(lines) + "개, 수동 변환 기록 " +
           std::to_string(blocks) + "개";
}

bool is_size_cut_line(std::string_view line) {
    constexpr size_t kStamp = sizeof("[0000-00-00 00:00:00] ") - 1;
    return line.size() > kStamp && line.front() == '[' && line.substr(kStamp).starts_with(kSizeCutPrefix);
}

std::string cut_log_to_size(std::string_view text, size_t max_bytes, std::string_view timestamp) {
    if (text.size() <= max_bytes) {
        return std::string(text);
    }
    std::vector<Segment> segments = log_segments(text);
    // Room for the line that says what was cut.
    const size_t notice_room = format_log_line(timestamp, size_cut_message(SIZE_MAX, SIZE_MAX)).size();
    const size_t budget = max_bytes > notice_room ? max_bytes - notice_room : 0;
    size_t total = text.size();
    // The newest lines of other writers, up to kLogNewestKept, stay.
    size_t protected_from = segments.size();
    for (size_t newest = 0; protected_from > 0;) {
        const Segment& s = segments[protected_from - 1];
        if (!s.block) {
            if (newest + (s.end - s.begin) > kLogNewestKept) {
                break;
            }
            newest += s.end - s.begin;
        }
        --protected_from;
    }
    size_t lines_cut = 0;
    size_t blocks_cut = 0;
    auto cut = [&](bool blocks, size_t until) {
        for (size_t i = 0; i < until && total > budget; ++i) {
            Segment& s = segments[i];
            if (s.kept && s.block == blocks) {
                s.kept = false;
                total -= s.end - s.begin;
                ++(blocks ? blocks_cut : lines_cut);
            }
        }
    };
    cut(false, protected_from);
    cut(true, segments.size());
    cut(false, segments.size()); // only when the newest lines alone are too many
    std::string out = format_log_line(timestamp, size_cut_message(lines_cut, blocks_cut));
    out.reserve(total + out.size());
    for (const Segment& s : segments) {
        if (s.kept) {
            out.append(text.data() + s.begin, s.end - s.begin);
        }
    }
    return out;
}

std::string log_cutoff_date(Clock::time_point now, int retention_days) {
    // Calendar days, not multiples of 24 hours: across a change to summer time the
    // latter would land on the evening of the day before.
    const std::time_t seconds = Clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    local.tm_mday -= retention_days;
    local.tm_isdst = -1;
    ::mktime(&local);
    char buffer[32];
    return std::string(buffer, std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local));
}

namespace {

bool read_range(int fd, off_t from, off_t to, std::string* out) {
    out->resize(static_cast<size_t>(to - from));
    size_t done = 0;
    while (done < out->size()) {
        const ssize_t n =
            ::pread(fd, out->data() + done, out->size() - done, from + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    out->resize(done);
    return done == static_cast<size_t>(to - from);
}

bool write_range(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// How far this process has found a log file free of expired lines. Above the
// threshold every line would otherwise re-read the whole log; a file that has only
// grown since, on the same day, needs only its new lines looked at.
struct CleanPrefix {
    dev_t device = 0;
    ino_t inode = 0;
    off_t clean_until = 0; // end of the last complete line found clean
    std::string cutoff;
    std::string head; // the file's first bytes: a file rewritten in place starts differently
};

constexpr size_t kHeadBytes = 64;

std::mutex clean_prefixes_lock;
std::unordered_map<std::string, CleanPrefix> clean_prefixes;

off_t known_clean_until(int fd, const std::string& path, const struct stat& st, const std::string& cutoff) {
    CleanPrefix known;
    {
        std::lock_guard guard(clean_prefixes_lock);
        auto found = clean_prefixes.find(path);
        if (found == clean_prefixes.end()) {
            return 0;
        }
        known = found->second;
    }
    if (known.device != st.st_dev || known.inode != st.st_ino || known.cutoff != cutoff ||
        known.clean_until > st.st_size) {
        return 0;
    }
    std::string head;
    if (!read_range(fd, 0, static_cast<off_t>(known.head.size()), &head) || head != known.head) {
        return 0;
    }
    return known.clean_until;
}

void remember_clean(int fd, const std::string& path, const struct stat& st, const std::string& cutoff,
                    off_t from, std::string_view checked) {
    const size_t last_line_feed = checked.rfind('\n');
    const off_t clean_until =
        last_line_feed == std::string_view::npos ? from : from + static_cast<off_t>(last_line_feed + 1);
    std::string head;
    if (!read_range(fd, 0, std::min<off_t>(clean_until, kHeadBytes), &head)) {
        return;
    }
    std::lock_guard guard(clean_prefixes_lock);
    clean_prefixes[path] = CleanPrefix{st.st_dev, st.st_ino, clean_until, cutoff, std::move(head)};
}

// Writes the kept lines to a new file beside the log and renames it over the log, so
// that a writer killed in the middle leaves the old log whole; truncating and
// rewriting in place would lose every line not yet written back. Returns the new
// file's descriptor (open for reading), or -1 when the log is a link or the new file
// cannot be made.
int replace_with(const std::string& path, const struct stat& old_st, std::string_view kept) {
    struct stat link_st {};
    if (::lstat(path.c_str(), &link_st) != 0 || !S_ISREG(link_st.st_mode)) {
        return -1;
    }
    // The name is this rotation's own while it holds the log's exclusive guard: what an
    // interrupted rotation left there (a file, or a planted link) is removed, and the
    // new file is made afresh, never through a link.
    const std::string temp_path = path + ".rotating";
    const int fd = create_new_file(temp_path, O_RDWR, 0600, nullptr);
    if (fd < 0) {
        return -1;
    }
    if (::fchmod(fd, old_st.st_mode & 07777) != 0 || !write_range(fd, kept) || ::fsync(fd) != 0 ||
        ::rename(temp_path.c_str(), path.c_str()) != 0) {
        ::close(fd);
        ::unlink(temp_path.c_str());
        return -1;
    }
    return fd;
}

} // namespace

void rotate_log_if_needed(const std::string& path, Clock::time_point now) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || st.st_size < kLogRotationThreshold) {
        return;
    }
    LogGuard guard(path, LogGuard::Mode::Rotate);
    if (!guard.locked()) {
        return;
    }
    const int fd = guard.fd();
    if (::fstat(fd, &st) != 0 || st.st_size < kLogRotationThreshold) {
        return;
    }
    const std::string cutoff = log_cutoff_date(now);
    std::string content;
    const bool over_cap = st.st_size > kLogSizeCap;
    // Below the cap, a file known clean up to some point needs only its new lines
    // looked at; above it, the whole file is cut anyway.
    if (const off_t from = over_cap ? 0 : known_clean_until(fd, path, st, cutoff); from > 0) {
        if (!read_range(fd, from, st.st_size, &content)) {
            return;
        }
        const auto kept = drop_old_log_lines(content, cutoff);
        if (kept && kept->size() == content.size()) {
            remember_clean(fd, path, st, cutoff, from, content);
            return;
        }
        // Something among the new lines has expired: look at the whole file.
    }
    if (!read_range(fd, 0, st.st_size, &content)) {
        return;
    }
    auto kept = drop_old_log_lines(content, cutoff);
    if (!kept && over_cap) {
        kept = content; // not UTF-8, so no age rule; the size cap still holds
    }
    if (!kept) {
        return;
    }
    if (static_cast<std::int64_t>(kept->size()) > kLogSizeCap) {
        *kept = cut_log_to_size(*kept, kLogSizeAfterCut, format_log_timestamp(now));
    }
    if (kept->size() == content.size()) {
        remember_clean(fd, path, st, cutoff, 0, content);
        return;
    }
    if (const int replaced = replace_with(path, st, *kept); replaced >= 0) {
        struct stat now_st {};
        if (::fstat(replaced, &now_st) == 0) {
            remember_clean(replaced, path, now_st, cutoff, 0, *kept);
        }
        ::close(replaced);
        return;
    }
    // No new file could be put in place (a folder that may not be written, a link):
    // rewrite this one.
    if (::ftruncate(fd, 0) != 0 || !write_range(fd, *kept)) {
        return;
    }
    remember_clean(fd, path, st, cutoff, 0, *kept);
}

} // namespace sorvane
