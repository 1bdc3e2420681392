// Size-triggered rotation of the central log: once the file reaches the threshold,
// time-stamped lines older than the retention are dropped; everything else stays,
// unless the log is still above its size cap: then lines go too, whole, until it is
// back to the size it is cut to (see cut_log_to_size), and a line says so.
#pragma once

#include "shared/log_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

inline constexpr std::int64_t kLogRotationThreshold = 102400;
inline constexpr int kLogRetentionDays = 7;
// A clash logged at every poll grows the log by tens of megabytes a day, faster than
// the age rule empties it: above the cap the oldest lines go as well. The log is cut
// to a size below the cap so that the next lines do not rewrite it each time.
inline constexpr std::int64_t kLogSizeCap = 10 << 20;
inline constexpr std::int64_t kLogSizeAfterCut = 8 << 20;

// The text without the lines that start with "[", are longer than 11 characters and
// whose characters 2..11 sort before `cutoff_date`. nullopt when the text is not UTF-8
// or larger than 2 GiB.
std::optional<std::string> drop_old_log_lines(std::string_view text, std::string_view cutoff_date);

// The text without its oldest lines, cut at a line end, so that at most `max_bytes`
// remain (nothing when the last line alone is longer). Text within the bound comes
// back unchanged.
std::string_view newest_lines_within(std::string_view text, size_t max_bytes);

// The newest lines of other writers that a cut keeps whatever the event blocks need.
inline constexpr size_t kLogNewestKept = 1 << 20;

// The text cut to at most `max_bytes`, with whole lines: the lines of the helper and
// the other writers go first, oldest first, but never the newest kLogNewestKept bytes
// of them; manual conversion event blocks are the record of what a user did, and go
// only when they alone are too large, oldest first. The cut text starts with the
// time-stamped line (time stamp `timestamp`) that says what was removed. Text within
// the bound comes back unchanged.
std::string cut_log_to_size(std::string_view text, size_t max_bytes, std::string_view timestamp);
// The message of that line.
std::string size_cut_message(size_t lines, size_t blocks);
// Whether a line (without its line end) is the line a cut starts the log with.
bool is_size_cut_line(std::string_view line);

// The cut-off date for `now` ("%Y-%m-%d", local time, `retention_days` earlier).
std::string log_cutoff_date(Clock::time_point now, int retention_days = kLogRetentionDays);

// Rotates the file when it is at or above the threshold: the kept lines (after the age
// rule and the size cap) go to a new file that replaces the log with one rename (in
// place when no new file can be made).
// Holds the log's exclusive guard while it reads and rewrites, so no concurrent append
// is lost. Failures are silent.
void rotate_log_if_needed(const std::string& path, Clock::time_point now);

} // namespace sorvane
