// Text forms of the central log: time stamps, time-stamped lines and the manual
// conversion event block. Pure functions.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

using Clock = std::chrono::system_clock;

// Local time as "%Y-%m-%d %H:%M:%S".
std::string format_log_timestamp(Clock::time_point when);
// Local date as "%Y-%m-%d".
std::string format_log_date(Clock::time_point when);

// "[" + stamp + "] " + message + "\n". Bytes that are not valid UTF-8 are escaped.
std::string format_log_line(std::string_view timestamp, std::string_view message);

// The block written after a manual conversion (starts and ends with an empty line).
std::string format_event_block(const std::vector<std::string>& converted, const std::vector<std::string>& failed,
                               std::string_view target_path, std::string_view timestamp);

} // namespace sorvane
