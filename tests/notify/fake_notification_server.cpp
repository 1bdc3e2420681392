// A desktop notification server for tests: owns org.freedesktop.Notifications on the
// session bus and appends every Notify call to a file as one JSON line.
//   fake_notification_server <record file> [capability ...]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

// Records desktop notifications in place of a real notification service. main puts one object on
// the session bus, Qt's event loop hands each D-Bus call to the public slot of that name, and
// Notify writes its arguments to the record file before the caller gets an id. The slots' names
// and parameter types are the bus interface itself, so changing one changes what clients can call.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    FakeNotificationServer(QString record_path, QStringList capabilities)
        : record_path_(std::move(record_path)), capabilities_(std::move(capabilities)) {}

  public slots:
    QStringList GetCapabilities() { return capabilities_; }

    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expire_timeout) {
        // replaces_id is widened because QJsonValue has no unsigned constructor; qint64 holds
        // every uint value.
        QJsonObject call{{"app_name", app_name},
                         {"replaces_id", static_cast<qint64>(replaces_id)},
                         {"app_icon", app_icon},
                         {"summary", summary},
                         {"body", body},
                         {"actions", QJsonValue::fromVariant(actions)},
                         {"hints", QJsonObject::fromVariantMap(hints)},
                         {"expire_timeout", expire_timeout}};
        // Opened and closed within each call, so the line is in the file before the reply leaves.
        // If the open fails, the call goes unrecorded but still gets an id.
        QFile file(record_path_);
        if (file.open(QIODevice::Append)) {
            file.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + "\n");
        }
        // Incremented first, so ids start at 1; in this protocol 0 means no notification.
        return ++last_id_;
    }

    void CloseNotification(uint) {}

    // QtDBus sends the return value first, then the non-const reference parameters in order, as
    // the reply's four strings.
    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        spec_version = QStringLiteral("1.2");
        return QStringLiteral("fake_notification_server");
    }

  private:
    QString record_path_;
    QStringList capabilities_;
    uint last_id_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: fake_notification_server <record file> [capability ...]\n");
        return 2;
    }
    FakeNotificationServer server(args.at(1), args.mid(2));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object goes first: once the name is owned, clients may call at once and must find it
    // there.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot register on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "fake_notification_server.moc"
