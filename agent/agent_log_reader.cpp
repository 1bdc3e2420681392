/*
 * Loads a whole log into memory, checks that it is UTF-8, splits it into lines and keeps the tail.
 * read_last_lines runs these steps in that order, so a bad byte anywhere refuses the file, even in
 * lines the tail would have dropped or when no lines are wanted.
 */
#include "agent/agent_log_reader.h"

#include "shared/file_io.h"
#include "shared/paths.h"

#include <cstdio>
#include <sys/stat.h>
#include <unicode/utf8.h>

namespace sorvane {
namespace {

// Offset of the first byte that does not start a well-formed UTF-8 sequence, or -1.
long first_invalid_utf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t at = 0;
    while (at < length) {
        // U8_NEXT moves `at` past what it read, so the start is kept for the answer: "ab\xff"
        // yields 2.
        const int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            return start;
        }
    }
    return -1;
}

std::string decode_error(const std::string& text, long at) {
    char byte[8];
    // The cast to unsigned char keeps 0xff from being sign-extended to 0xffffffff, which would not
    // fit the buffer.
    std::snprintf(byte, sizeof byte, "0x%02x", static_cast<unsigned char>(text[static_cast<size_t>(at)]));
    return std::string("'utf-8' codec can't decode byte ") + byte + " in position " + std::to_string(at);
}

} // namespace

std::optional<std::vector<std::string>> read_last_lines(const std::string& path, int count,
                                                        std::string* error) {
    struct stat st {};
    // Any failure of stat counts as a missing file, not only an absent path.
    if (::stat(path.c_str(), &st) != 0) {
        return std::vector<std::string>{};
    }
    const auto content = read_file(path, error);
    if (!content) {
        return std::nullopt;
    }
    if (const long bad = first_invalid_utf8(*content); bad >= 0) {
        *error = decode_error(*content, bad);
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::string line;
    const std::string& text = *content;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            line += '\n';
            lines.push_back(std::move(line));
            line.clear();
            // Takes "\r\n" as one line end: "a\r\nb\rc" becomes "a\n", "b\n" and "c".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    // Text after the last line end is kept as a line without one; a file that ends in a line end
    // adds no empty line.
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    // Must precede the cast below: -1 as size_t would be huge and let every line through.
    if (count <= 0) {
        return std::vector<std::string>{};
    }
    if (lines.size() > static_cast<size_t>(count)) {
        lines.erase(lines.begin(), lines.end() - count);
    }
    return lines;
}

} // namespace sorvane
