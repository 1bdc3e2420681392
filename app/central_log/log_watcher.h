// Follows the central log: remembers up to which byte it has read and turns the lines
// appended since the last look into announcements and a note that the folder list is
// stale. It has no timer; the window calls poll() every
// NotificationsController::kPollInterval.
#pragma once

#include "app/central_log/announcement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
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

    // What the lines appended since the last call ask for, announcements in file order. A last
    // line without its line end is read as it stands; its rest comes as another line.
    // Summary lines of one kind that follow each other directly (the lines of one
    // batch) make one announcement with their counts added up.
    // A log that was rotated (another file at the path, a shorter one, or other bytes
    // before the position) is read from just after the last complete line read before,
    // found again in it; when that line is no longer there (the log was cleared), the
    // watcher moves to the new end and reads nothing.
    // Bytes that are not UTF-8 after the last line end wait for the next poll (a
    // character still being written); inside complete lines they are read escaped.
    LogPoll poll();

    std::uint64_t position() const { return position_; }

private:
    // Where the file's lines after the last complete line read are, or nothing when
    // that line is not in it.
    std::optional<std::uint64_t> find_resume_point(int fd, std::uint64_t size) const;
    bool still_in_place(int fd, std::uint64_t size) const;
    void remember_last_line(std::string_view text, std::uint64_t text_offset);

    std::string log_path_;
    std::uint64_t position_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    // The end of the last complete line read, and that line's last bytes up to and
    // with its line end (all of it when `last_line_whole_`).
    std::uint64_t line_end_ = 0;
    std::string last_line_;
    bool last_line_whole_ = false;
};

} // namespace sorvane
