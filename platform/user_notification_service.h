// The system's user-notification service: on macOS the UserNotifications framework
// (the current notification centre, its permission request and its delegate for
// banners while the application is frontmost). One implementation per platform.
#pragma once

#include "platform/route_result.h"

#include <memory>
#include <optional>
#include <string>

namespace sorvane {

class UserNotificationService {
  public:
    // What went wrong while preparing the service; both empty when all went well.
    struct Authorization {
        std::optional<std::string> presenter_error; // banners while frontmost could not be arranged
        std::optional<std::string> request_error;   // permission could not be asked for
    };

    virtual ~UserNotificationService() = default;

    // Asks once for permission to show banners and arranges for banners to appear
    // while the application is frontmost. The user's answer is not waited for.
    virtual Authorization request_authorization() = 0;

    // Hands one banner to the service for showing now, with the service's own sound
    // left off. Delivered means the service accepted it.
    virtual RouteResult post(const std::string& title, const std::string& body) = 0;
};

// The service of the platform this program is built for; `app_name` is the name the
// banners are shown under.
std::unique_ptr<UserNotificationService> make_user_notification_service(const std::string& app_name);

} // namespace sorvane
