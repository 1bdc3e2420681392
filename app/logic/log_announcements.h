// What one line of the central log asks the application to announce: a watched folder
// gone missing, entries renamed, renames failed. The helper's events are read with the
// core's log protocol parser; every other line announces nothing.
#pragma once

#include "app/logic/announcement.h"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

struct HelperEvent;

std::optional<Announcement> announcement_for_log_line(std::string_view line);
// The announcement of one event (the watcher adds up the counts of a batch's lines).
Announcement announcement_for_event(const HelperEvent& event);

// The folder's own name for a path; the path itself when it is only slashes.
std::string folder_display_name(std::string_view path);

} // namespace sorvane
