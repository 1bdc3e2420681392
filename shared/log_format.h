// Text forms of the central log: time stamps, time-stamped lines and the marks of the
// manual conversion event block (event_block.h writes the block). Pure functions.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

using Clock = std::chrono::system_clock;

// Local time as "%Y-%m-%d %H:%M:%S".
std::string format_log_timestamp(Clock::time_point when);

// The text as it goes into the log: every byte that is not valid UTF-8 and every byte
// of a control character (C0, DEL, C1) or of U+2028/U+2029 written as "\xHH", so that
// a name can neither start a line of its own nor hide terminal escapes. A backslash is
// doubled only where it would otherwise read as the start of an escape (before another
// backslash or before "x" and two upper-case hex digits), so text without such
// characters comes out unchanged. With ListSeparators, "→" and ", " are escaped as
// well (the comma as "\x2C"): the form of a name inside the helper's item lists. With
// Terminal, the bidirectional controls (U+202A-U+202E, U+2066-U+2069) are escaped as
// well, since on a terminal's line they would reorder the rest of it.
enum class LogEscapes { Breaks, ListSeparators, Terminal };
std::string log_safe_text(std::string_view text, LogEscapes escapes = LogEscapes::Breaks);
// The same (Breaks) without a copy where nothing needs escaping: the text itself, else
// its escaped copy kept in `storage`.
std::string_view log_safe_view(std::string_view text, std::string& storage);
// The terminal's form (LogEscapes::Terminal); log_text_unescaped gives the original back.
std::string terminal_safe_text(std::string_view text);
// The original bytes of a text written by log_safe_text.
std::string log_text_unescaped(std::string_view text);

// "[" + stamp + "] " + message + "\n", the message through log_safe_text.
std::string format_log_line(std::string_view timestamp, std::string_view message);
// The same for a message already in the log's form (log_safe_text applied to its
// parts): written as it stands.
std::string format_log_form_line(std::string_view timestamp, std::string_view log_form_message);

// The first and last lines of the manual conversion event block (without line ends).
inline constexpr std::string_view kEventBlockTitle = "=== 수동 변환 이벤트 ===";
inline constexpr std::string_view kEventBlockEnd = "========================";

} // namespace sorvane
