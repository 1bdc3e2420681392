// What one line of the central log asks of the application: to announce a watched folder
// gone missing, entries renamed, renames failed, and to look at the folder list again
// when a watched folder went missing or came back. The helper's events are read with the
// core's log protocol parser; every other line asks nothing.
#pragma once

#include "app/central_log/announcement.h"

#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

struct HelperEvent;

// What one line asks for.
struct LogLineReading {
    std::optional<Announcement> announcement;
    // A watched folder went missing or came back: the list should show it as it is now.
    bool folder_list_stale = false;
};

LogLineReading read_log_line(std::string_view line);
// The announcement of read_log_line.
std::optional<Announcement> announcement_for_log_line(std::string_view line);
// What one event asks for (the watcher adds up the counts of a batch's lines first).
LogLineReading reading_for_event(const HelperEvent& event);

// The folder's own name for a path; the path itself when it is only slashes.
std::string folder_display_name(std::string_view path);

} // namespace sorvane
