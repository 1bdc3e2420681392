// Reads a log from its end towards its start, one chunk of whole lines at a time, so a
// viewer shows the newest lines of any log at once and earlier ones when asked. Lines
// longer than a display length come shortened; their whole text is read on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

struct LogTailLine {
    std::uint64_t offset = 0; // where the line starts in the file
    std::uint64_t size = 0;   // its bytes, without the line end ("\n" or "\r\n")
    std::string text;         // the line, or its start and a marker when it is shortened
    bool shortened = false;
    bool ended = true; // false only for a last line without a line end
};

struct LogTailChunk {
    std::vector<LogTailLine> lines; // oldest first
    bool reaches_start = false;     // nothing earlier is left to read
};

class LogTailReader {
public:
    struct Limits {
        std::size_t chunk_bytes = 64 * 1024; // some 700 lines of the central log
        std::size_t display_chars = 2000;
    };

    // Opens the file and takes its size now: lines appended later are not read. Check
    // `missing()` and `error()` before reading.
    explicit LogTailReader(std::string path, Limits limits);
    explicit LogTailReader(std::string path) : LogTailReader(std::move(path), Limits{}) {}
    ~LogTailReader();
    LogTailReader(const LogTailReader&) = delete;
    LogTailReader& operator=(const LogTailReader&) = delete;

    bool missing() const { return missing_; }
    // Why the file cannot be read ("[Errno 21] Is a directory: '…'"), empty when it can.
    const std::string& error() const { return error_; }
    std::uint64_t size() const { return size_; }
    bool at_start() const { return next_end_ == 0; }

    // The lines just before those returned so far (the first call: the last lines of the
    // file), about one chunk of them, at least one line unless the start was reached.
    std::optional<LogTailChunk> read_previous(std::string* error);

    // The whole line that starts at `offset`, without its line end.
    std::optional<std::string> read_line(std::uint64_t offset, std::string* error) const;

    // The line as shown: up to `display_chars` characters (never cutting one in two),
    // then " … (전체 N바이트)" when there was more. `head` is the line's start, at least
    // its first 4 × `display_chars` bytes (a character takes at most four), and `size`
    // the whole line's length.
    static std::string display_text(const std::string& head, std::uint64_t size, std::size_t display_chars,
                                    bool* shortened);

private:
    bool read_at(std::uint64_t offset, std::size_t length, std::string& out, std::string* error) const;
    std::optional<std::uint64_t> line_start_before(std::uint64_t end, std::string* error) const;

    std::string path_;
    Limits limits_;
    int fd_ = -1;
    bool missing_ = false;
    std::string error_;
    std::uint64_t size_ = 0;
    std::uint64_t next_end_ = 0; // lines before this offset are still to be returned
};

} // namespace sorvane
