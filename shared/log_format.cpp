#include "shared/log_format.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <unicode/utf8.h>

namespace sorvane {
namespace {

// strftime() returns 0 when the result does not fit, which would give an empty string; the
// patterns used here need 19 and 10 characters for a four-digit year.
std::string format_local(Clock::time_point when, const char* pattern) {
    const std::time_t seconds = Clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char buffer[64];
    const size_t n = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, n);
}

// Upper case must stay: log_text_unescaped accepts only digits that pass is_upper_hex.
constexpr char kHex[] = "0123456789ABCDEF";

bool is_upper_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Characters that would break a line or drive a terminal: C0 controls (line feed,
// carriage return, escape...), DEL, C1 controls (U+0085 among them) and the Unicode
// line and paragraph separators.
bool is_hidden_break(UChar32 c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// The explicit bidirectional embeddings, overrides and isolates: on a terminal they
// reorder what follows them on the line, so a name could show another path.
bool is_bidi_control(UChar32 c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The separators of the helper's item lists: "→" between an entry's old and new name,
// ", " between items. Inside a name they are escaped, so that a name cannot add an item.
bool is_list_separator(UChar32 c, const uint8_t* s, int32_t next, int32_t length) {
    return c == 0x2192 || (c == ',' && next < length && s[next] == ' ');
}

// Length of the character at `i` when it is written as is; 0 when its bytes are
// escaped.
int32_t kept_length(const uint8_t* s, int32_t i, int32_t length, LogEscapes escapes) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0 || is_hidden_break(c) ||
        (escapes == LogEscapes::ListSeparators && is_list_separator(c, s, i, length)) ||
        (escapes == LogEscapes::Terminal && is_bidi_control(c))) {
        return 0;
    }
    return i - start;
}

// A backslash at `i` reads as the start of an escape unless it is doubled: the next
// character is a backslash, is escaped itself, or is "x" with two upper-case hex digits.
bool backslash_needs_doubling(std::string_view text, const uint8_t* s, int32_t i, int32_t length,
                              LogEscapes escapes) {
    const int32_t next = i + 1;
    if (next >= length) {
        return false;
    }
    if (text[next] == '\\' || kept_length(s, next, length, escapes) == 0) {
        return true;
    }
    return text[next] == 'x' && next + 2 < length && is_upper_hex(text[next + 1]) &&
           is_upper_hex(text[next + 2]);
}

bool is_log_safe(std::string_view text, LogEscapes escapes) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        if (s[i] >= 0x20 && s[i] < 0x7F && s[i] != ',') { // plain ASCII, the common case
            if (s[i] == '\\' && backslash_needs_doubling(text, s, i, length, escapes)) {
                return false;
            }
            ++i;
            continue;
        }
        const int32_t kept = kept_length(s, i, length, escapes);
        if (kept == 0) {
            return false;
        }
        i += kept;
    }
    return true;
}

} // namespace

std::string_view log_safe_view(std::string_view text, std::string& storage) {
    if (is_log_safe(text, LogEscapes::Breaks)) {
        return text;
    }
    storage = log_safe_text(text);
    return storage;
}

std::string log_safe_text(std::string_view text, LogEscapes escapes) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        return std::string(text); // beyond what the decoder indexes; no name is that long
    }
    if (is_log_safe(text, escapes)) {
        return std::string(text);
    }
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::string out;
    out.reserve(text.size() + 16);
    for (int32_t i = 0; i < length;) {
        if (s[i] == '\\') {
            out += backslash_needs_doubling(text, s, i, length, escapes) ? "\\\\" : "\\";
            ++i;
            continue;
        }
        if (const int32_t kept = kept_length(s, i, length, escapes); kept > 0) {
            out.append(text.data() + i, static_cast<size_t>(kept));
            i += kept;
            continue;
        }
        // An escaped character: each of its bytes; a stray byte alone.
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0) {
            i = start + 1;
        }
        for (int32_t b = start; b < i; ++b) {
            out += "\\x";
            out += kHex[s[b] >> 4];
            out += kHex[s[b] & 0x0F];
        }
    }
    return out;
}

std::string terminal_safe_text(std::string_view text) {
    return log_safe_text(text, LogEscapes::Terminal);
}

std::string log_text_unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    auto hex_value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            // The doubled backslash is tested first and consumed as a pair, so "\\x41" gives the
            // text "\x41" and not a backslash and "A".
            if (text[i + 1] == '\\') {
                out += '\\';
                ++i;
                continue;
            }
            if (text[i + 1] == 'x' && i + 3 < text.size() && is_upper_hex(text[i + 2]) &&
                is_upper_hex(text[i + 3])) {
                // "\x1B" gives 1 * 16 + 11 = 27. The loop's own increment completes the four
                // characters skipped. Anything that is not a full escape is copied literally
                // below.
                out += static_cast<char>(hex_value(text[i + 2]) * 16 + hex_value(text[i + 3]));
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string format_log_timestamp(Clock::time_point when) {
    return format_local(when, "%Y-%m-%d %H:%M:%S");
}

std::string format_log_line(std::string_view timestamp, std::string_view message) {
    std::string storage;
    return format_log_form_line(timestamp, log_safe_view(message, storage));
}

std::string format_log_form_line(std::string_view timestamp, std::string_view log_form_message) {
    std::string line;
    line.reserve(timestamp.size() + log_form_message.size() + 4);
    line += '[';
    line += timestamp;
    line += "] ";
    line += log_form_message;
    line += '\n';
    return line;
}

} // namespace sorvane
