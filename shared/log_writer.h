// Appending to the central log. Every writer goes through these functions so that all
// of them share one guard against rotation (see log_guard.h).
#pragma once

#include "shared/log_format.h"

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// Appends the bytes with one write to the file (created when missing). Returns false
// with `error` set on failure.
bool append_log_text(const std::string& path, std::string_view text, std::string* error);
// The same for text in pieces (one vectored write).
bool append_log_text(const std::string& path, const std::vector<std::string_view>& pieces,
                     std::string* error);

// Rotation first, then one time-stamped line: the sequence the helper and the
// converter use for each message.
bool append_log_line(const std::string& path, std::string_view message, Clock::time_point now,
                     std::string* error);

// <config folder>/sorvane.log for the given home folder: the fixed path of the log.
std::string central_log_path_for(const std::string& home);

} // namespace sorvane
