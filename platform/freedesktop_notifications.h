// The user-notification service on Linux desktops: the desktop notification server
// (org.freedesktop.Notifications on the session bus), which shows the banners. Every
// call to the server is asynchronous: a server that is slow or never answers costs the
// calling thread nothing; its banners fail over once the time-out has passed.
#pragma once

#include "platform/user_notification_service.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QDBusPendingCallWatcher;

namespace sorvane {

class FreedesktopNotifications : public UserNotificationService {
public:
    // `bus` is the connection the server is reached on (normally the session bus); an
    // answer not come after `timeout_ms` counts as a failure. The banners carry the
    // application's icon and desktop entry, both named by the bundle identifier (the
    // installed icon and `.desktop` file have that name).
    FreedesktopNotifications(QString app_name, QDBusConnection bus, int timeout_ms = 3000);

    // Asks the server for its capabilities in the background (markup, sound), so the
    // first banner need not wait for them.
    Authorization request_authorization() override;
    void post(const UserNotification& notification, Completion done) override;

private:
    struct Pending {
        UserNotification notification;
        Completion done;
    };

    void ask_capabilities();
    void on_capabilities(QDBusPendingCallWatcher* watcher);
    void send(Pending pending);
    void fail_pending(const std::string& error);

    QString app_name_;
    QDBusConnection bus_;
    int timeout_ms_;
    // The capabilities the server announced, kept until a banner fails (the server
    // may have gone, and another may come).
    std::optional<QStringList> capabilities_;
    bool asking_ = false;
    std::vector<Pending> waiting_; // banners waiting for the capabilities
    // Owns the watchers of the calls under way: with it they go, and no answer reaches
    // a completion after the service is destroyed.
    QObject calls_;
};

// Banner text made safe for servers that read markup in the body: "&", "<", ">"
// and quotation marks become entities, so file names show as they are.
QString escape_notification_markup(const QString& text);

} // namespace sorvane
