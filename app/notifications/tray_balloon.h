// The tray route of the notification chain: a balloon message of the application's
// tray icon, with the application icon, or a standard icon chosen by kind.
#pragma once

#include "app/notify/notification_chain.h"

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

namespace sorvane {

// The image at `image_path` scaled to 64, 128, 256 and 512 pixels square (aspect
// ratio kept); a null icon when the file is missing or is not an image.
QIcon banner_icon(const QString& image_path);

// Warning for warnings, critical for errors, information for everything else.
QSystemTrayIcon::MessageIcon standard_message_icon(NotificationKind kind);

// A tray route that shows balloons on the icon `tray` returns at the moment of the
// notification (null: no tray icon), with `app_icon_path` as the banner image.
NotificationChain::TrayRoute make_tray_balloon_route(std::function<QSystemTrayIcon*()> tray,
                                                     QString app_icon_path);

} // namespace sorvane
