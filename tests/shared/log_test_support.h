// Helpers for the central log tests: dated lines and logs of an exact size.
#pragma once

#include "shared/log_format.h"
#include "tests/support/test_files.h"

#include <string>

namespace sorvane::test {

// "[<date> 10:00:00] <message>\n"
std::string dated_line(const std::string& date, const std::string& message);

// Appends dated lines of `date` to `text` until it is exactly `size` bytes long.
std::string fill_to_size(std::string text, size_t size, const std::string& date);

} // namespace sorvane::test
