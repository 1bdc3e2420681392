// The converter's writers of the central log. Unlike the helper, the converter does
// not swallow a failed write: it throws LogWriteError, which ends the conversion and
// reaches the caller (the command line exits with status 1, the application shows a
// message box).
#pragma once

#include "converter/folder_converter.h"
#include "converter/result_lines.h"
#include "shared/log_format.h"

#include <stdexcept>
#include <string>

namespace sorvane::converter {

class LogWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// <home>/Library/Application Support/Sorvane/sorvane.log; creates the configuration
// folder when it is missing. Throws LogWriteError when it cannot be created.
std::string central_log_path();

// Rotation first, then one time-stamped line.
void write_log(const std::string& message, Clock::time_point now = Clock::now());

// The manual conversion event block, appended after the same rotation as a line;
// `interrupted` marks a run that stopped before the end of its tree.
void write_event_log(const ResultLines& converted_files, const ResultLines& failed_files,
                     const std::string& target_path, Clock::time_point now = Clock::now(),
                     bool interrupted = false, std::size_t repositories_skipped = 0);

// The block of one folder run: its lines, whether it was interrupted, and the work
// trees it left alone.
void write_event_log(const RunResult& result, const std::string& target_path,
                     Clock::time_point now = Clock::now());

} // namespace sorvane::converter
