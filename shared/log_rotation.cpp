#include "shared/log_rotation.h"

#include "shared/file_io.h"
#include "shared/log_guard.h"

#include <ctime>
#include <sys/stat.h>
#include <unicode/utf8.h>
#include <unistd.h>

namespace sorvane {
namespace {

bool is_single_boundary(UChar32 c) {
    switch (c) {
    case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x1C: case 0x1D: case 0x1E:
    case 0x85: case 0x2028: case 0x2029:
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

void rotate_log_if_needed(const std::string& path, Clock::time_point now) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || st.st_size < kLogRotationThreshold) {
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
    std::string content;
    content.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pread(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        done += static_cast<size_t>(n);
    }
    content.resize(done);
    const auto kept = drop_old_log_lines(content, log_cutoff_date(now));
    if (!kept || kept->size() == content.size()) {
        return;
    }
    if (::ftruncate(fd, 0) != 0) {
        return;
    }
    size_t written = 0;
    while (written < kept->size()) {
        const ssize_t n = ::pwrite(fd, kept->data() + written, kept->size() - written, static_cast<off_t>(written));
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        written += static_cast<size_t>(n);
    }
}

} // namespace sorvane
