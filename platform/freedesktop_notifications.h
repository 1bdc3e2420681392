// The user-notification service on Linux desktops: the desktop notification server
// (org.freedesktop.Notifications on the session bus), which shows the banners.
#pragma once

#include "platform/user_notification_service.h"

#include <QDBusConnection>
#include <QString>

namespace sorvane {

class FreedesktopNotifications : public UserNotificationService {
  public:
    // `bus` is the connection the server is reached on (normally the session bus);
    // every call waits at most `timeout_ms` for the server's answer.
    FreedesktopNotifications(QString app_name, QDBusConnection bus, int timeout_ms = 3000);

    Authorization request_authorization() override;
    RouteResult post(const std::string& title, const std::string& body) override;

  private:
    QString app_name_;
    QDBusConnection bus_;
    int timeout_ms_;
};

// Banner text made safe for servers that read markup in the body: "&", "<", ">"
// and quotation marks become entities, so file names show as they are.
QString escape_notification_markup(const QString& text);

} // namespace sorvane
