#include "converter/conversion_log.h"

#include "shared/log_writer.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <filesystem>

namespace sorvane {

std::string get_central_log_path() {
    const std::string home = home_directory();
    const std::string folder = config_directory_for(home);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        throw LogWriteError(errno_message(ec.value(), folder));
    }
    return central_log_path_for(home);
}

void write_log(const std::string& message, Clock::time_point now) {
    std::string error;
    if (!append_log_line(get_central_log_path(), message, now, &error)) {
        throw LogWriteError(error);
    }
}

void write_event_log(const std::vector<std::string>& converted_files, const std::vector<std::string>& failed_files,
                     const std::string& target_path, Clock::time_point now) {
    const std::string block = format_event_block(converted_files, failed_files, target_path, format_log_timestamp(now));
    std::string error;
    if (!append_log_text(get_central_log_path(), block, &error)) {
        throw LogWriteError(error);
    }
}

} // namespace sorvane
