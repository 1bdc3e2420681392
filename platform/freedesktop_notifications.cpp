#include "platform/freedesktop_notifications.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace sorvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
constexpr int kServerDefaultExpiry = -1;

std::string describe(const QDBusError& error) {
    if (!error.isValid()) {
        return "no answer from the notification server";
    }
    return (error.name() + QStringLiteral(": ") + error.message()).toStdString();
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QString app_name, QDBusConnection bus, int timeout_ms)
    : app_name_(std::move(app_name)), bus_(std::move(bus)), timeout_ms_(timeout_ms) {}

// The desktop server asks the user for no permission and shows banners whether or not
// the application is in front, so there is nothing to request and no presenter to
// install: preparing always succeeds.
UserNotificationService::Authorization FreedesktopNotifications::request_authorization() {
    return {};
}

RouteResult FreedesktopNotifications::post(const std::string& title, const std::string& body) {
    if (!bus_.isConnected()) {
        return RouteResult::failed("no session bus: " + describe(bus_.lastError()));
    }

    // Asking for the capabilities first also tells whether a server is there at all.
    QDBusMessage capabilities_call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities"));
    const QDBusMessage capabilities = bus_.call(capabilities_call, QDBus::Block, timeout_ms_);
    if (capabilities.type() != QDBusMessage::ReplyMessage) {
        return RouteResult::failed(describe(
            capabilities.type() == QDBusMessage::ErrorMessage ? QDBusError(capabilities) : bus_.lastError()));
    }
    const bool reads_markup =
        !capabilities.arguments().isEmpty() &&
        capabilities.arguments().first().toStringList().contains(QStringLiteral("body-markup"));

    QString text = QString::fromStdString(body);
    if (reads_markup) {
        text = escape_notification_markup(text);
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("suppress-sound"), true); // the application plays its own sound

    QDBusMessage notify =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    notify << app_name_ << quint32(0) << QString() << QString::fromStdString(title) << text << QStringList()
           << hints << qint32(kServerDefaultExpiry);
    const QDBusMessage reply = bus_.call(notify, QDBus::Block, timeout_ms_);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return RouteResult::failed(
            describe(reply.type() == QDBusMessage::ErrorMessage ? QDBusError(reply) : bus_.lastError()));
    }
    return RouteResult::delivered();
}

QString escape_notification_markup(const QString& text) {
    return text.toHtmlEscaped();
}

std::unique_ptr<UserNotificationService> make_user_notification_service(const std::string& app_name) {
    return std::make_unique<FreedesktopNotifications>(QString::fromStdString(app_name),
                                                      QDBusConnection::sessionBus());
}

} // namespace sorvane
