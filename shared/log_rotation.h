// Size-triggered rotation of the central log: once the file reaches the threshold,
// time-stamped lines older than the retention are dropped; everything else stays.
#pragma once

#include "shared/log_format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

inline constexpr std::int64_t kLogRotationThreshold = 102400;
inline constexpr int kLogRetentionDays = 7;

// The text without the lines that start with "[", are longer than 11 characters and
// whose characters 2..11 sort before `cutoff_date`. nullopt when the text is not UTF-8
// or larger than 2 GiB.
std::optional<std::string> drop_old_log_lines(std::string_view text, std::string_view cutoff_date);

// The cut-off date for `now` ("%Y-%m-%d", local time, `retention_days` earlier).
std::string log_cutoff_date(Clock::time_point now, int retention_days = kLogRetentionDays);

// Rotates the file when it is at or above the threshold: the kept lines go to a new
// file that replaces the log with one rename (in place when no new file can be made).
// Holds the log's exclusive guard while it reads and rewrites, so no concurrent append
// is lost. Failures are silent.
void rotate_log_if_needed(const std::string& path, Clock::time_point now);

} // namespace sorvane
