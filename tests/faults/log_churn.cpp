/*
 * Builds and appends the numbered lines by which a log test recognises each writer's output.
 */
#include "tests/faults/log_churn.h"

#include "shared/log_writer.h"

namespace sorvane::test {

std::string churn_line_message(const std::string& writer, int index, int padding) {
    // Writer "a", index 7 and padding 3 give "fault a 7 ===".
    return "fault " + writer + " " + std::to_string(index) +
           (padding > 0 ? " " + std::string(padding, '=') : "");
}

bool append_churn_line(const std::string& log_path, const std::string& writer, int index, int padding) {
    const auto now = Clock::now();
    const std::string stale = format_log_timestamp(now - std::chrono::hours(24 * 30));
    const std::string message = churn_line_message(writer, index, padding);
    // When the stale line fails, the own line is not tried.
    return append_log_text(log_path, format_log_line(stale, "stale " + message), nullptr) &&
           append_log_line(log_path, message, now, nullptr);
}

} // namespace sorvane::test
