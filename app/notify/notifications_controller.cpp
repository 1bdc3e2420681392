// The log watcher and the notification chain: every two seconds the lines the helper
// appended to the central log become notifications, and every notification of the
// window goes through `_tray_notify`.
#include "app/main_window/main_window.h"

#include "app/branding.h"
#include "app/notify/tray_balloon.h"
#include "app/resource_paths.h"
#include "shared/log_writer.h"

#include <QFile>
#include <QTimer>

namespace sorvane {

void SorvaneApp::_request_notification_authorization() {
    if (!notification_chain) {
        auto tray_route =
            make_tray_balloon_route([this] { return tray_icon; }, icon_path_in(context.resource_base));
        NotificationChain::Routes routes =
            context.notification_routes
                ? context.notification_routes(std::move(tray_route))
                : platform_notification_routes(branding::kAppNameKo, std::move(tray_route));
        notification_chain = std::make_unique<NotificationChain>(
            std::move(routes), *config_manager, NotifyDiagLog(_log_file_path().toStdString()));
    }
    notification_chain->request_authorization();
}

QString SorvaneApp::_log_file_path() const {
    return QFile::decodeName(QByteArray::fromStdString(central_log_path_for(context.home)));
}

void SorvaneApp::_setup_log_watcher() {
    // The watcher starts at the log's current end: what was written before the window
    // existed is never announced.
    log_watcher = std::make_unique<LogWatcher>(central_log_path_for(context.home));
    _log_timer = new QTimer(this);
    _log_timer->setInterval(2000);
    connect(_log_timer, &QTimer::timeout, this, [this] { _poll_log(); });
    _log_timer->start();
}

void SorvaneApp::_poll_log() {
    if (!log_watcher) {
        return;
    }
    for (const Announcement& announcement : log_watcher->poll()) {
        _announce(announcement);
    }
}

void SorvaneApp::_announce(const Announcement& announcement) {
    if (notification_chain) {
        notification_chain->notify(announcement);
    }
    if (announcement.refresh_folder_list) {
        // On the next turn of the event loop, so the list shows the folder as missing.
        QTimer::singleShot(0, this, [this] { update_folder_display(); });
    }
}

void SorvaneApp::_tray_notify(const QString& title, const QString& message, const QString& kind,
                              int duration_ms) {
    if (!notification_chain) {
        return;
    }
    notification_chain->notify(title.toStdString(), message.toStdString(),
                               notification_kind_from_text(kind.toStdString()), duration_ms);
}

void SorvaneApp::_on_sound_toggled(bool checked) {
    config_manager->set_flag("notification_sound", checked);
}

} // namespace sorvane
