// One writer's series of central-log lines, run alike by the driver program and by the
// test's own threads: each own line comes after a line dated a month back, so that the
// rotation run before the own line always has something to drop and rewrites the file.
#pragma once

#include <string>

namespace sorvane::test {

// The message of a writer's line number `index`; `padding` characters make it longer.
std::string churn_line_message(const std::string& writer, int index, int padding = 0);

// Appends one stale line and then line `index` through the shared writers. False when
// either append failed.
bool append_churn_line(const std::string& log_path, const std::string& writer, int index, int padding = 0);

} // namespace sorvane::test
