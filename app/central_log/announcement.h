// One notification the application shows: the arguments of the notification entry
// point, plus what else the window should do for it.
#pragma once

#include <string>

namespace sorvane {

enum class NotificationKind { Info, Warning, Error };

struct Announcement {
    std::string title;
    std::string message;
    NotificationKind kind = NotificationKind::Info;
    int duration_ms = 4000;

    bool operator==(const Announcement&) const = default;
};

} // namespace sorvane
