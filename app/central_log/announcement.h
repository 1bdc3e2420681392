// One notification the application shows: the arguments of the notification entry
// point, plus what else the window should do for it.
#pragma once

#include <string>
#include <string_view>

namespace sorvane {

enum class NotificationKind { Info, Warning, Error };

// "warning" and "error"; any other text is Info.
NotificationKind notification_kind_from_text(std::string_view text);

struct Announcement {
    std::string title;
    std::string message;
    NotificationKind kind = NotificationKind::Info;
    int duration_ms = 4000;

    bool operator==(const Announcement&) const = default;
};

} // namespace sorvane
