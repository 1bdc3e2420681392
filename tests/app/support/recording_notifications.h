// Notification routes for window tests: no service answers, so every notification
// reaches the tray route, which records it with its kind and duration; the sound and
// the script route only count.
#pragma once

#include "app/notify/notification_chain.h"

#include <memory>
#include <vector>

namespace sorvane::test {

struct RecordedNotifications {
    std::vector<Announcement> shown;
    int sounds = 0;
    int scripts = 0;

    // Routes that record into this object, which must outlive the window.
    std::function<NotificationChain::Routes(NotificationChain::TrayRoute)> routes();
};

} // namespace sorvane::test
