/*
 * Serves a log backwards in chunks of whole lines and fetches a single line in full by its offset.
 * The constructor opens the file and fixes its size; each successful read_previous then moves
 * next_end_ back to the start of the oldest line it returned, until it is 0. Both readers get
 * their bytes through read_at, which takes explicit offsets, so read_line can be called between
 * chunks without disturbing the walk. Failures are reported as text through the error argument.
 */
#include "app/central_log/log_tail_reader.h"

#include "shared/system_error.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Looking back for the start of a long line, or ahead for its end, goes in steps of
// this size: large enough that a 100 MB line takes a hundred reads.
constexpr std::size_t kScanStep = 1024 * 1024;

// A character takes at most four bytes, so this many bytes of a line's start hold its
// first `display_chars` characters.
std::size_t head_bytes(std::size_t display_chars) {
    return 4 * display_chars;
}

} // namespace

LogTailReader::LogTailReader(std::string path, Limits limits) : path_(std::move(path)), limits_(limits) {
    // With one byte, read_previous could not see the "\r" before a "\n"; with none, it would look
    // at the last byte of an empty block.
    limits_.chunk_bytes = std::max<std::size_t>(limits_.chunk_bytes, 2);
    limits_.display_chars = std::max<std::size_t>(limits_.display_chars, 1);
    // Non-blocking, so that a FIFO at the path is refused below instead of waiting for a writer.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        // A missing file is kept apart from an error: error_ stays empty, and the read methods
        // build the ENOENT text themselves.
        if (errno == ENOENT) {
            missing_ = true;
        } else {
            error_ = errno_message(errno, path_);
        }
        return;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error_ = errno_message(errno, path_);
    } else if (S_ISDIR(st.st_mode)) {
        // Opening a directory for reading succeeds, so the refusal has to be made here with a
        // matching error code.
        error_ = errno_message(EISDIR, path_);
    } else if (!S_ISREG(st.st_mode)) {
        error_ = errno_message(EINVAL, path_);
    } else {
        size_ = static_cast<std::uint64_t>(st.st_size);
        next_end_ = size_;
        return;
    }
    ::close(fd_);
    // A negative descriptor is what the read methods and the destructor test, so a refused file is
    // neither read nor closed twice.
    fd_ = -1;
}

LogTailReader::~LogTailReader() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::string LogTailReader::display_text(const std::string& head, std::uint64_t size,
                                        std::size_t display_chars, bool* shortened) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
    const auto length = static_cast<std::int64_t>(head.size());
    std::int64_t cut = 0;
    // U8_NEXT moves `cut` past one character, or past an ill-formed sequence, so the loop advances
    // on bad bytes too.
    for (std::size_t chars = 0; cut < length && chars < display_chars; ++chars) {
        UChar32 c;
        U8_NEXT(bytes, cut, length, c);
        (void)c;
    }
    *shortened = static_cast<std::uint64_t>(cut) < size;
    // The comparison is with the whole line's size, not the head's: at a limit of 2000, a line of
    // 2000 three-byte characters ends at 6000 of 6000 bytes and comes back uncut.
    if (!*shortened) {
        return head;
    }
    return head.substr(0, static_cast<std::size_t>(cut)) + " … (전체 " + std::to_string(size) + "바이트)";
}

// next_end_ changes only once a chunk is complete, so a failed call can be repeated. For
// "ab\ncd\nef\n" with 4-byte chunks, the first call reads bytes 5 to 8, skips the "\n" at 5,
// returns "ef" and sets next_end_ to 6; the next two return "cd" and "ab".
std::optional<LogTailChunk> LogTailReader::read_previous(std::string* error) {
    LogTailChunk chunk;
    if (fd_ < 0) {
        *error = error_.empty() ? errno_message(ENOENT, path_) : error_;
        return std::nullopt;
    }
    const std::uint64_t end = next_end_;
    if (end == 0) {
        chunk.reaches_start = true;
        return chunk;
    }
    const std::uint64_t begin = end > limits_.chunk_bytes ? end - limits_.chunk_bytes : 0;
    std::string block;
    if (!read_at(begin, static_cast<std::size_t>(end - begin), block, error)) {
        return std::nullopt;
    }
    // The first whole line starts after a line end inside the block; the block's own
    // last byte ends the line before `end`, which starts no line inside the block.
    std::size_t first = 0;
    // A block that begins past offset 0 may open in the middle of a line, so its first piece is
    // left for the next call, even when it happens to be a whole line.
    if (begin > 0) {
        const void* line_end = std::memchr(block.data(), '\n', block.size() - 1);
        if (line_end == nullptr) {
            // One line longer than the block: its start lies further back.
            const auto start = line_start_before(begin, error);
            if (!start) {
                return std::nullopt;
            }
            // False only for the file's last line, since every later block ends just after a "\n".
            const bool ended = block.back() == '\n';
            const bool crlf = ended && block.size() >= 2 && block[block.size() - 2] == '\r';
            const std::uint64_t text_end = end - (ended ? 1 : 0) - (crlf ? 1 : 0);
            std::string head;
            // Only the part that can be shown is read, so a huge line is not held in memory whole.
            const auto head_size =
                std::min<std::uint64_t>(text_end - *start, head_bytes(limits_.display_chars));
            if (!read_at(*start, static_cast<std::size_t>(head_size), head, error)) {
                return std::nullopt;
            }
            LogTailLine line;
            line.offset = *start;
            line.size = text_end - *start;
            line.ended = ended;
            line.text = display_text(head, line.size, limits_.display_chars, &line.shortened);
            chunk.lines.push_back(std::move(line));
            next_end_ = *start;
            chunk.reaches_start = next_end_ == 0;
            return chunk;
        }
        first = static_cast<std::size_t>(static_cast<const char*>(line_end) - block.data()) + 1;
    }
    for (std::size_t pos = first; pos < block.size();) {
        const void* found = std::memchr(block.data() + pos, '\n', block.size() - pos);
        const bool ended = found != nullptr;
        const std::size_t line_end =
            ended ? static_cast<std::size_t>(static_cast<const char*>(found) - block.data()) : block.size();
        std::size_t text_end = line_end;
        // A "\r" counts as part of the line end only before a "\n"; in a last line without one it
        // stays in the text.
        if (ended && text_end > pos && block[text_end - 1] == '\r') {
            --text_end;
        }
        LogTailLine line;
        line.offset = begin + pos;
        line.size = text_end - pos;
        line.ended = ended;
        line.text = display_text(
            block.substr(pos, std::min<std::size_t>(line.size, head_bytes(limits_.display_chars))), line.size,
            limits_.display_chars, &line.shortened);
        chunk.lines.push_back(std::move(line));
        pos = ended ? line_end + 1 : block.size();
    }
    // The start of the oldest line returned, so the next block ends exactly with the line end
    // before it.
    next_end_ = begin + first;
    chunk.reaches_start = next_end_ == 0;
    return chunk;
}

// Reads forward from `offset` up to the size taken at opening. An offset inside a line gives the
// rest of that line, and one equal to the size gives an empty text.
std::optional<std::string> LogTailReader::read_line(std::uint64_t offset, std::string* error) const {
    if (fd_ < 0) {
        *error = error_.empty() ? errno_message(ENOENT, path_) : error_;
        return std::nullopt;
    }
    if (offset > size_) {
        *error = errno_message(EINVAL, path_);
        return std::nullopt;
    }
    std::string line;
    std::string block;
    for (std::uint64_t pos = offset; pos < size_;) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kScanStep, size_ - pos));
        if (!read_at(pos, length, block, error)) {
            return std::nullopt;
        }
        const void* found = std::memchr(block.data(), '\n', block.size());
        if (found != nullptr) {
            line.append(block.data(),
                        static_cast<std::size_t>(static_cast<const char*>(found) - block.data()));
            // Checked on the joined line rather than the block, because the "\r" may have been the
            // last byte of the previous step.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line;
        }
        line += block;
        pos += length;
    }
    return line;
}

// Fills `out` with exactly `length` bytes or fails; pread may return fewer than asked, so it goes
// on from where it stopped. After a failure `out` holds no usable content.
bool LogTailReader::read_at(std::uint64_t offset, std::size_t length, std::string& out,
                            std::string* error) const {
    out.resize(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd_, out.data() + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            *error = errno_message(errno, path_);
            return false;
        }
        if (n == 0) {
            // Cut short in place since it was opened: what was counted on is gone.
            *error = "읽는 동안 파일이 줄어들었습니다: '" + path_ + "'";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Steps back from `end` over adjacent ranges and returns the offset after the nearest "\n" before
// it. If the byte just before `end` is a "\n", the result is `end` itself.
std::optional<std::uint64_t> LogTailReader::line_start_before(std::uint64_t end, std::string* error) const {
    std::string block;
    for (std::uint64_t high = end; high > 0;) {
        const std::uint64_t low = high > kScanStep ? high - kScanStep : 0;
        if (!read_at(low, static_cast<std::size_t>(high - low), block, error)) {
            return std::nullopt;
        }
        if (const void* found = ::memrchr(block.data(), '\n', block.size())) {
            return low + static_cast<std::uint64_t>(static_cast<const char*>(found) - block.data()) + 1;
        }
        high = low;
    }
    // No line end was found all the way back, so the line is the file's first.
    return 0;
}

} // namespace sorvane
