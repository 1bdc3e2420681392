// Reading the last lines of a text log for the agent manager's log query.
#pragma once

#include <string>
#include <vector>

namespace sorvane {

// The last `count` lines of the UTF-8 file, each with its line end ("\r\n" and "\r"
// read as "\n"). A missing file gives no lines. Throws std::runtime_error when the
// file cannot be read or is not valid UTF-8.
std::vector<std::string> read_last_lines(const std::string& path, int count);

} // namespace sorvane
