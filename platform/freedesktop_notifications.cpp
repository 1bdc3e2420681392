/*
 * Sends banners to the desktop's notification server over D-Bus without blocking the caller. A
 * banner posted before the server's capabilities are known waits in waiting_ while a single
 * GetCapabilities call runs; its answer sends the waiting banners, its failure fails them. Later
 * posts go straight to send() until a failed Notify clears capabilities_ and the next post asks
 * again. Replies arrive through Qt signals, so the thread's event loop has to run for completions
 * to be called.
 */
#include "platform/freedesktop_notifications.h"

#include "shared/build_settings.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace sorvane {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// In a Notify call -1 leaves the display time to the server, whereas 0 would ask for a banner that
// never expires.
constexpr int kServerDefaultExpiry = -1;
// The freedesktop sound theme's name for the sound the application plays itself
// where the server has none.
const QString kSoundName = QStringLiteral("message-new-instant");

std::string describe(const QDBusError& error) {
    // An invalid QDBusError carries neither name nor message, so a fixed text takes their place.
    if (!error.isValid()) {
        return "no answer from the notification server";
    }
    return (error.name() + QStringLiteral(": ") + error.message()).toStdString();
}

// The hint's byte: 0 low, 1 normal, 2 critical.
uchar urgency_byte(UserNotification::Urgency urgency) {
    switch (urgency) {
    case UserNotification::Urgency::Low:
        return 0;
    case UserNotification::Urgency::Normal:
        return 1;
    case UserNotification::Urgency::Critical:
        return 2;
    }
    return 1;
}

QDBusMessage method_call(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QString app_name, QDBusConnection bus, int timeout_ms)
    : app_name_(std::move(app_name)), bus_(std::move(bus)), timeout_ms_(timeout_ms) {}

// The desktop server asks the user for no permission and shows banners whether or not
// the application is in front, so there is nothing to request and no presenter to
// install: preparing always succeeds.
UserNotificationService::Authorization FreedesktopNotifications::request_authorization() {
    // Asking this early lets the first banner go out without waiting, if the answer is back by
    // then. Nothing here waits for it.
    if (bus_.isConnected()) {
        ask_capabilities();
    }
    return {};
}

void FreedesktopNotifications::post(const UserNotification& notification, Completion done) {
    // Here the completion runs before post() returns; on the other paths it runs later, when a
    // reply arrives.
    if (!bus_.isConnected()) {
        done(RouteResult::failed("no session bus: " + describe(bus_.lastError())), false);
        return;
    }
    if (capabilities_) {
        send({notification, std::move(done)});
        return;
    }
    // The capabilities decide how the body is written: the banner waits for them.
    waiting_.push_back({notification, std::move(done)});
    ask_capabilities();
}

void FreedesktopNotifications::ask_capabilities() {
    // One question serves all waiting banners: three posts in a row lead to one GetCapabilities
    // call and three entries in waiting_.
    if (asking_) {
        return;
    }
    asking_ = true;
    const QDBusPendingCall call = bus_.asyncCall(method_call(QStringLiteral("GetCapabilities")), timeout_ms_);
    auto* watcher = new QDBusPendingCallWatcher(call, &calls_);
    // calls_ is both the watcher's parent and the context of the connection, so once it is
    // destroyed no reply can reach the captured this.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_,
                     [this](QDBusPendingCallWatcher* finished) { on_capabilities(finished); });
}

void FreedesktopNotifications::on_capabilities(QDBusPendingCallWatcher* watcher) {
    watcher->deleteLater();
    // Cleared before any completion runs, so that one which posts again after a failure can start
    // a new question.
    asking_ = false;
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError()) {
        // Asking for the capabilities first also tells whether a server is there at all.
        fail_pending(describe(reply.error()));
        return;
    }
    capabilities_ = reply.value();
    std::vector<Pending> waiting = std::move(waiting_);
    waiting_.clear();
    for (Pending& pending : waiting) {
        send(std::move(pending));
    }
}

// Needs capabilities_ to hold a value: post() checks that, and on_capabilities() fills it before
// sending.
void FreedesktopNotifications::send(Pending pending) {
    const UserNotification& notification = pending.notification;
    QString text = QString::fromStdString(notification.body);
    // Escaping is only right for a server that parses markup; another would show the entities as
    // literal text.
    if (capabilities_->contains(QStringLiteral("body-markup"))) {
        text = escape_notification_markup(text);
    }
    // The completion gets this value, so a caller that wanted sound learns from false that the
    // server was not asked to play it.
    const bool sound = notification.with_sound && capabilities_->contains(QStringLiteral("sound"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromUtf8(build::kBundleIdentifier));
    // The specification makes this hint a byte. A uchar in the variant keeps that type on the bus;
    // an int would go out as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgency_byte(notification.urgency)));
    if (!notification.category.empty()) {
        hints.insert(QStringLiteral("category"), QString::fromStdString(notification.category));
    }
    if (sound) {
        hints.insert(QStringLiteral("sound-name"), kSoundName);
    } else {
        hints.insert(QStringLiteral("suppress-sound"), true); // the application plays its own sound, or none
    }

    QDBusMessage notify = method_call(QStringLiteral("Notify"));
    // The 0 is the id of the banner to replace, meaning none. The order and exact integer types
    // matter, as they form the D-Bus signature of the call.
    notify << app_name_ << quint32(0) << QString::fromUtf8(build::kBundleIdentifier)
           << QString::fromStdString(notification.title) << text << QStringList() << hints
           << qint32(kServerDefaultExpiry);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify, timeout_ms_), &calls_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &calls_,
                     [this, sound, done = std::move(pending.done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         const QDBusPendingReply<quint32> reply = *finished;
                         if (reply.isError()) {
                             capabilities_.reset(); // ask again next time: the server may have changed
                             done(RouteResult::failed(describe(reply.error())), false);
                             return;
                         }
                         done(RouteResult::delivered(), sound);
                     });
}

void FreedesktopNotifications::fail_pending(const std::string& error) {
    // A completion may post again and so append to waiting_. Looping over a separate list keeps
    // the iteration valid and leaves the new entry for the next question.
    std::vector<Pending> waiting = std::move(waiting_);
    waiting_.clear();
    for (Pending& pending : waiting) {
        pending.done(RouteResult::failed(error), false);
    }
}

QString escape_notification_markup(const QString& text) {
    // "R&D" becomes "R&amp;D", which a server that parses markup shows as "R&D" again.
    return text.toHtmlEscaped();
}

std::unique_ptr<UserNotificationService> make_user_notification_service(const std::string& app_name) {
    // Without a reachable session bus the service is still created, and each post() then reports
    // the failure.
    return std::make_unique<FreedesktopNotifications>(QString::fromStdString(app_name),
                                                      QDBusConnection::sessionBus());
}

} // namespace sorvane
