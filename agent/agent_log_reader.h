// Reading the last lines of a text log for the agent manager's log query.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorvane {

// The last `count` lines of the UTF-8 file, each with its line end ("\r\n" and "\r"
// read as "\n"). A missing file gives no lines. Nothing, with the reason in `error`,
// when the file cannot be read or is not valid UTF-8.
std::optional<std::vector<std::string>> read_last_lines(const std::string& path, int count,
                                                        std::string* error);

} // namespace sorvane
