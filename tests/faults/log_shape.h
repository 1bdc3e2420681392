// The central log read back whole: every line a time-stamped line or a line of a
// manual conversion event block, nothing torn or run together.
#pragma once

#include <string>
#include <vector>

namespace sorvane::test {

// Lines that are neither; a text that does not end with a line feed contributes its
// unfinished last line.
std::vector<std::string> malformed_log_lines(const std::string& text);

// Lines that hold a time stamp after their start: two writes run together.
std::vector<std::string> lines_run_together(const std::string& text);

// Number of "→" in the success lines of the helper ("자동 변환 성공: ..."): one per
// entry it renamed, as long as no name holds an arrow itself.
int helper_renames_logged(const std::string& text);

} // namespace sorvane::test
