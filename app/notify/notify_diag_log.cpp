/*
 * Stamps the text with the clock's time, tags it and appends it to the log as one line.
 */
#include "app/notify/notify_diag_log.h"

#include "shared/log_writer.h"
#include "shared/paths.h"

#include <system_error>

namespace sorvane {

NotifyDiagLog::NotifyDiagLog(std::string log_path, std::function<Clock::time_point()> clock)
    : log_path_(std::move(log_path)), clock_(std::move(clock)) {}

void NotifyDiagLog::write(std::string_view text) const noexcept {
    // Clock, string building and append all stay inside the try: an exception leaving a noexcept
    // function would end the program.
    try {
        std::error_code ignored;
        create_private_directory(std::string(parent_path(log_path_)), ignored);
        std::string message = "[notify] ";
        message += text;
        append_log_text(log_path_, format_log_line(format_log_timestamp(clock_()), message), nullptr);
    } catch (...) {
        // A diagnostic line must never disturb the notification it describes.
    }
}

} // namespace sorvane
