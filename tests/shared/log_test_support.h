// Helpers for the central log tests: fixed local times and dated lines.
#pragma once

#include "shared/log_format.h"

#include <string>

namespace sorvane::test {

// The moment of a local calendar time.
Clock::time_point local_time(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// "[<date> 10:00:00] <message>\n"
std::string dated_line(const std::string& date, const std::string& message);

// Appends dated lines of `date` to `text` until it is exactly `size` bytes long.
std::string fill_to_size(std::string text, size_t size, const std::string& date);

} // namespace sorvane::test
