// Follows the central log: remembers up to which byte it has read and turns the lines
// appended since the last look into announcements and a note that the folder list is
// stale. It has no timer; the window calls poll() every two seconds.
#pragma once

#include "app/logic/announcement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvane {

// What the lines of one look asked for.
struct LogPoll {
    std::vector<Announcement> announcements; // in file order
    // One of them said a watched folder went missing or came back.
    bool folder_list_stale = false;
};

class LogWatcher {
public:
    // Starts at the log's current end (0 when it does not exist yet), so lines written
    // before the watcher existed are never announced.
    explicit LogWatcher(std::string log_path);

    // What the lines appended since the last call ask for. A last line without its
    // line end is read as it stands; its rest comes as another line.
    // When the file has shrunk, the watcher moves to its new end and reads nothing.
    // Bytes that are not UTF-8 after the last line end wait for the next poll (a
    // character still being written); inside complete lines they are read escaped.
    LogPoll poll();

    std::uint64_t position() const { return position_; }

private:
    std::string log_path_;
    std::uint64_t position_ = 0;
};

} // namespace sorvane
