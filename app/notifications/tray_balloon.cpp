/*
 * Shows announcements as system tray messages, with the app's image as the icon when it loads and
 * a standard icon for the kind otherwise. The route looks up the tray icon for each announcement
 * and reports itself unavailable when no message can be shown.
 */
#include "app/notifications/tray_balloon.h"

#include <QImage>
#include <QPixmap>

namespace sorvane {

// An image that fails to load gives a null icon, which the route takes as its cue to use the
// standard one.
QIcon banner_icon(const QString& image_path) {
    QImage image;
    if (!image.load(image_path)) {
        return {};
    }
    QIcon icon;
    // Each size is a bounding square: a 1000 by 500 image becomes 64 by 32 in the first round.
    for (int side : {64, 128, 256, 512}) {
        icon.addPixmap(
            QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    return icon;
}

QSystemTrayIcon::MessageIcon standard_message_icon(NotificationKind kind) {
    switch (kind) {
    case NotificationKind::Warning:
        return QSystemTrayIcon::Warning;
    case NotificationKind::Error:
        return QSystemTrayIcon::Critical;
    case NotificationKind::Info:
        break;
    }
    return QSystemTrayIcon::Information;
}

NotificationChain::TrayRoute make_tray_balloon_route(std::function<QSystemTrayIcon*()> tray,
                                                     QString app_icon_path) {
    return
        [tray = std::move(tray), app_icon_path = std::move(app_icon_path)](const Announcement& announcement) {
            // An empty function is tested first, since calling it would throw.
            QSystemTrayIcon* icon = tray ? tray() : nullptr;
            if (icon == nullptr || !QSystemTrayIcon::supportsMessages()) {
                return RouteResult::unavailable();
            }
            const QString title = QString::fromStdString(announcement.title);
            const QString message = QString::fromStdString(announcement.message);
            const QIcon banner = banner_icon(app_icon_path);
            if (!banner.isNull()) {
                icon->showMessage(title, message, banner, announcement.duration_ms);
            } else {
                icon->showMessage(title, message, standard_message_icon(announcement.kind),
                                  announcement.duration_ms);
            }
            // showMessage() returns nothing, so this means the message was handed over, not that
            // it was seen.
            return RouteResult::delivered();
        };
}

} // namespace sorvane
