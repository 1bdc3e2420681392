// The one way the application shows a notification: the alert sound once (when the
// setting allows it), then the first route that delivers, in a fixed order: the
// user-notification service, the tray icon's balloon, the script route. Each outcome
// is written as a diagnostic line. The service answers asynchronously: notify()
// returns at once; the sound and the later routes follow when its answer (or its
// time-out) comes. A service with a sound of its own plays it instead of the alert.
#pragma once

#include "app/central_log/announcement.h"
#include "app/notify/notify_diag_log.h"
#include "platform/alert_sound.h"
#include "platform/route_result.h"
#include "platform/script_notifier.h"
#include "platform/user_notification_service.h"
#include "shared/config_manager.h"

#include <functional>
#include <memory>
#include <string>

namespace sorvane {

class NotificationChain {
public:
    // Shows the announcement as a balloon of the tray icon. Unavailable when there is
    // no tray icon or it cannot show messages; it may also throw.
    using TrayRoute = std::function<RouteResult(const Announcement&)>;

    struct Routes {
        std::unique_ptr<UserNotificationService> native;
        TrayRoute tray;
        std::unique_ptr<ScriptNotifier> script;
        std::unique_ptr<AlertSound> sound;
    };

    // `config` must outlive the chain; it is read for the sound setting.
    NotificationChain(Routes routes, const ConfigManager& config, NotifyDiagLog diag);
    // The service's answers refer to the chain: it stays where it was made.
    NotificationChain(const NotificationChain&) = delete;
    NotificationChain& operator=(const NotificationChain&) = delete;

    // Once, while the window is built: permission and banners while frontmost.
    void request_authorization() noexcept;

    void notify(const Announcement& announcement) noexcept;
    void notify(const std::string& title, const std::string& message,
                NotificationKind kind = NotificationKind::Info, int duration_ms = 4000) noexcept;

private:
    // The sound setting, read at each notification (the settings dialog changes it).
    bool wants_sound() const noexcept;
    void play_sound() noexcept;
    void show_native(const Announcement& announcement, bool with_sound) noexcept;
    void on_native_result(const Announcement& announcement, bool with_sound, const RouteResult& result,
                          bool sound_played) noexcept;
    bool show_in_tray(const Announcement& announcement) noexcept;
    void run_script(const Announcement& announcement) noexcept;

    Routes routes_;
    const ConfigManager& config_;
    NotifyDiagLog diag_;
};

// The routes of the platform this program is built for, with the tray route given.
NotificationChain::Routes platform_notification_routes(const std::string& app_name,
                                                       NotificationChain::TrayRoute tray);

} // namespace sorvane
