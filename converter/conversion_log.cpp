/*
 * Appends the converter's single lines and event blocks to the central log. Both kinds of write
 * resolve the log path first, which also creates the configuration folder, and then append. The
 * shared helpers report failure through an error value, which is turned into a LogWriteError here.
 */
#include "converter/conversion_log.h"

#include "shared/event_block.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <system_error>

namespace sorvane::converter {

std::string central_log_path() {
    const std::string home = home_directory();
    const std::string folder = config_directory_for(home);
    std::error_code ec;
    create_private_directory(folder, ec);
    if (ec) {
        throw LogWriteError(errno_message(ec.value(), folder));
    }
    return central_log_path_for(home);
}

void write_log(const std::string& message, Clock::time_point now) {
    std::string error;
    if (!append_log_line(central_log_path(), message, now, &error)) {
        throw LogWriteError(error);
    }
}

void write_event_log(const ResultLines& converted_files, const ResultLines& failed_files,
                     const std::string& target_path, Clock::time_point now, bool interrupted,
                     std::size_t repositories_skipped) {
    const EventBlock block(converted_files.size(), converted_files.joined(), failed_files.size(),
                           failed_files.joined(), target_path, format_log_timestamp(now), interrupted,
                           repositories_skipped);
    // Through the rotation like every line: a block of a million items must not grow
    // the log past its bounds unchecked.
    const std::string path = central_log_path();
    // The path is resolved once, so rotation and append work on the same file, and `now` serves
    // both the rotation and the block's time stamp.
    rotate_log_if_needed(path, now);
    std::string error;
    if (!append_log_text(path, block.pieces(), &error)) {
        throw LogWriteError(error);
    }
}

} // namespace sorvane::converter

namespace sorvane::converter {

// Unpacks the run for the overload above. Listing failures and the count of CP949 names seen are
// not passed on, so the block does not hold them.
void write_event_log(const RunResult& result, const std::string& target_path, Clock::time_point now) {
    write_event_log(result.converted_files, result.failed_files, target_path, now, result.interrupted,
                    result.repositories_skipped);
}

} // namespace sorvane::converter
