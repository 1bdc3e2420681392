/*
 * Appends text to a log file under a shared guard that is taken afresh for each append and
 * released on return. Stamped lines pass through formatting and a rotation check before they reach
 * that same append.
 */
#include "shared/log_writer.h"

#include "shared/file_io.h"
#include "shared/log_guard.h"
#include "shared/log_rotation.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <cerrno>

namespace sorvane {

bool append_log_text(const std::string& path, std::string_view text, std::string* error) {
    return append_log_text(path, std::vector<std::string_view>{text}, error);
}

bool append_log_text(const std::string& path, const std::vector<std::string_view>& pieces,
                     std::string* error) {
    // When this fails nothing has been written, and the reason comes from the guard.
    LogGuard guard(path, LogGuard::Mode::Append);
    if (!guard.locked()) {
        if (error) {
            *error = guard.error();
        }
        return false;
    }
    if (!write_all(guard.fd(), pieces)) {
        if (error) {
            *error = errno_message(errno, path);
        }
        return false;
    }
    return true;
}

bool append_log_line(const std::string& path, std::string_view message, Clock::time_point now,
                     std::string* error) {
    const std::string line = format_log_line(format_log_timestamp(now), message);
    // This has to come before the append takes its guard: the rotation's exclusive lock would
    // conflict with a shared one held here.
    rotate_log_if_needed(path, now);
    return append_log_text(path, line, error);
}

std::string central_log_path_for(const std::string& home) {
    return join_path(config_directory_for(home), "sorvane.log");
}

} // namespace sorvane
