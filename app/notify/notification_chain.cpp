/*
 * Delivers an announcement through up to three routes, going on to the next only when the one
 * before did not deliver. notify() reads the sound setting and posts to the native service; the
 * answer comes back through a callback to on_native_result(), which plays the alert sound if it is
 * still owed and then tries the tray and last the script. An exception from posting is turned into
 * a failed result, so it takes the same path as a refusal.
 */
#include "app/notify/notification_chain.h"

#include <exception>

namespace sorvane {
namespace {

// The service's urgency and category of a banner: a conversion that went through, or
// one that needs a look.
UserNotification user_notification(const Announcement& announcement, bool with_sound) {
    const bool info = announcement.kind == NotificationKind::Info;
    // Urgency and category are chosen separately: a warning gets Normal urgency but the category
    // "transfer.error", and only an error is Critical.
    return {announcement.title, announcement.message,
            announcement.kind == NotificationKind::Error ? UserNotification::Urgency::Critical
                                                         : UserNotification::Urgency::Normal,
            info ? "transfer.complete" : "transfer.error", with_sound};
}

// Rethrows the exception being handled to reach its text, so it may be called only inside a catch
// block; with no active exception, `throw;` ends the program.
std::string current_exception_text() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

// The native, script and sound routes are used without a null test and must be set; only the tray
// route may be empty.
NotificationChain::NotificationChain(Routes routes, const ConfigManager& config, NotifyDiagLog diag)
    : routes_(std::move(routes)), config_(config), diag_(std::move(diag)) {}

void NotificationChain::request_authorization() noexcept {
    try {
        const auto result = routes_.native->request_authorization();
        // The two errors are independent, so one call can write both lines.
        if (result.presenter_error) {
            diag_.write("delegate 연결 실패 (무시): " + *result.presenter_error);
        }
        if (result.request_error) {
            diag_.write("권한 요청 skip: " + *result.request_error);
        }
    } catch (...) {
        diag_.write("권한 요청 skip: " + current_exception_text());
    }
}

void NotificationChain::notify(const std::string& title, const std::string& message, NotificationKind kind,
                               int duration_ms) noexcept {
    try {
        notify(Announcement{title, message, kind, duration_ms});
    } catch (...) {
        // Copying the texts failed (no memory): the notification is lost, the caller goes on.
    }
}

void NotificationChain::notify(const Announcement& announcement) noexcept {
    // The sound goes with the banner: the service's own where it has one, else the
    // alert sound once the service has answered.
    show_native(announcement, wants_sound());
}

void NotificationChain::on_native_result(const Announcement& announcement, bool with_sound,
                                         const RouteResult& result, bool sound_played) noexcept {
    // Comes before the result is looked at, so the sound is played at most once whichever route
    // delivers. `with_sound` is the setting as it was when notify() ran, not when the answer came.
    if (with_sound && !sound_played) {
        play_sound();
    }
    if (result.ok()) {
        diag_.write("native ok: " + announcement.title);
        return;
    }
    diag_.write("native 경로 실패: " + result.error);
    if (show_in_tray(announcement)) {
        return;
    }
    run_script(announcement);
}

bool NotificationChain::wants_sound() const noexcept {
    try {
        // A setting that cannot be read counts as off.
        return config_.flag(config_key::kNotificationSound);
    } catch (...) {
        return false;
    }
}

void NotificationChain::play_sound() noexcept {
    try {
        routes_.sound->play();
    } catch (...) {
        // A missing sound never keeps the banner back.
    }
}

void NotificationChain::show_native(const Announcement& announcement, bool with_sound) noexcept {
    try {
        routes_.native->post(user_notification(announcement, with_sound),
                             [this, announcement, with_sound](const RouteResult& result, bool sound_played) {
                                 on_native_result(announcement, with_sound, result, sound_played);
                             });
    } catch (...) {
        // Nothing has played yet when posting throws, hence false: the alert sound is still due.
        on_native_result(announcement, with_sound, RouteResult::failed(current_exception_text()), false);
    }
}

bool NotificationChain::show_in_tray(const Announcement& announcement) noexcept {
    // Calling an empty std::function would throw and be logged as a failure; a chain without a
    // tray route passes on quietly instead.
    if (!routes_.tray) {
        return false;
    }
    try {
        const RouteResult result = routes_.tray(announcement);
        if (result.ok()) {
            diag_.write("qt ok: " + announcement.title);
            return true;
        }
        // An unavailable tray is not logged, only a failed one; both return false, which sends the
        // caller on to the script.
        if (result.status == RouteResult::Status::Failed) {
            diag_.write("qt 경로 실패: " + result.error);
        }
    } catch (...) {
        diag_.write("qt 경로 실패: " + current_exception_text());
    }
    return false;
}

void NotificationChain::run_script(const Announcement& announcement) noexcept {
    try {
        const RouteResult result = routes_.script->post(announcement.title, announcement.message);
        if (result.ok()) {
            diag_.write("osascript fallback: " + announcement.title);
        } else {
            // The script is the last route, so its failure means that none delivered.
            diag_.write("모든 경로 실패: " + result.error);
        }
    } catch (...) {
        diag_.write("모든 경로 실패: " + current_exception_text());
    }
}

NotificationChain::Routes platform_notification_routes(const std::string& app_name,
                                                       NotificationChain::TrayRoute tray) {
    return {make_user_notification_service(app_name), std::move(tray), make_script_notifier(),
            make_alert_sound()};
}

} // namespace sorvane
