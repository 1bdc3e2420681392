// The text form of a UTC time as the update check stores it
// ("2026-12-15T06:37:04.123456+00:00"), and a reader for common ISO 8601 forms.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

using SystemTime = std::chrono::system_clock::time_point;

// Year-month-day, "T", hours:minutes:seconds, ".ffffff" only when the microseconds are
// not zero, and "+00:00". Finer parts than microseconds are dropped.
std::string format_iso_utc(SystemTime when);

// Reads a date ("2026-12-15" or "20261215") with an optional time after "T" or a space
// ("06", "06:37", "0637", "06:37:04", "063704", each with an optional fraction after
// "." or ","; digits past microseconds are dropped) and an optional offset ("Z",
// "+00:00", "+0000", "+00", "+00:00:00"). A time without an offset is taken as UTC; a
// date alone as its midnight. Anything else, or an impossible date or time, is nothing.
std::optional<SystemTime> parse_iso_datetime(std::string_view text);

} // namespace sorvane
