// The system's user-notification service: on macOS the UserNotifications framework
// (the current notification centre, its permission request and its delegate for
// banners while the application is frontmost). One implementation per platform.
#pragma once

#include "platform/route_result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sorvane {

// One banner as the application hands it to the service.
struct UserNotification {
    enum class Urgency { Low, Normal, Critical };

    std::string title;
    std::string body;
    Urgency urgency = Urgency::Normal;
    std::string category;    // what the banner is about, e.g. "transfer.complete"
    bool with_sound = false; // play the service's own sound with the banner, where it has one
};

class UserNotificationService {
public:
    // What went wrong while preparing the service; both empty when all went well.
    struct Authorization {
        std::optional<std::string> presenter_error; // banners while frontmost could not be arranged
        std::optional<std::string> request_error;   // permission could not be asked for
    };

    // The outcome of one post. `sound_played`: the service's own sound went with the
    // banner (only when it was asked for and the service can play one).
    using Completion = std::function<void(const RouteResult& result, bool sound_played)>;

    virtual ~UserNotificationService() = default;

    // Asks once for permission to show banners and arranges for banners to appear
    // while the application is frontmost. The user's answer is not waited for.
    virtual Authorization request_authorization() = 0;

    // Hands one banner to the service and returns at once, without waiting for the
    // service. `done` is called exactly once, on the calling thread: within this call
    // when the outcome is known at once, else later from the event loop, when the
    // service answers or gives up. It is never called once the service is destroyed.
    virtual void post(const UserNotification& notification, Completion done) = 0;
};

// The service of the platform this program is built for; `app_name` is the name the
// banners are shown under.
std::unique_ptr<UserNotificationService> make_user_notification_service(const std::string& app_name);

} // namespace sorvane
