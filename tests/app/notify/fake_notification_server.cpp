// A desktop notification server for tests: owns org.freedesktop.Notifications on the
// session bus and appends every Notify call to a file as one JSON line. With
// --never-answer it records the calls but answers none, as a hung server would.
//   fake_notification_server [--never-answer] <record file> [capability ...]
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMetaType>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>

// Numbers stay numbers (a byte would otherwise be written as a character).
QJsonObject hints_json(const QVariantMap& hints) {
    QJsonObject out;
    for (auto it = hints.begin(); it != hints.end(); ++it) {
        out.insert(it.key(), it.value().metaType().id() == QMetaType::UChar
                                 ? QJsonValue(it.value().toInt())
                                 : QJsonValue::fromVariant(it.value()));
    }
    return out;
}

// The D-Bus signature each hint came with, e.g. "y" for a byte.
QJsonObject hint_types(const QVariantMap& hints) {
    QJsonObject out;
    for (auto it = hints.begin(); it != hints.end(); ++it) {
        out.insert(it.key(), QString::fromLatin1(QDBusMetaType::typeToSignature(it.value().metaType())));
    }
    return out;
}

class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    FakeNotificationServer(QString record_path, QStringList capabilities, bool answers)
        : record_path_(std::move(record_path)), capabilities_(std::move(capabilities)), answers_(answers) {}

public slots:
    QStringList GetCapabilities() {
        withhold_answer();
        return capabilities_;
    }

    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int expire_timeout) {
        QJsonObject call{{"app_name", app_name},
                         {"replaces_id", static_cast<qint64>(replaces_id)},
                         {"app_icon", app_icon},
                         {"summary", summary},
                         {"body", body},
                         {"actions", QJsonValue::fromVariant(actions)},
                         {"hints", hints_json(hints)},
                         {"hint_types", hint_types(hints)},
                         {"expire_timeout", expire_timeout}};
        QFile file(record_path_);
        if (file.open(QIODevice::Append)) {
            file.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + "\n");
        }
        withhold_answer();
        return ++last_id_;
    }

    void CloseNotification(uint) {}

    QString GetServerInformation(QString& vendor, QString& version, QString& spec_version) {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        spec_version = QStringLiteral("1.2");
        return QStringLiteral("fake_notification_server");
    }

private:
    // A delayed reply that is never sent: the caller waits until its own time-out.
    void withhold_answer() {
        if (!answers_) {
            setDelayedReply(true);
        }
    }

    QString record_path_;
    QStringList capabilities_;
    bool answers_;
    uint last_id_ = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool answers = args.value(0) != QStringLiteral("--never-answer");
    if (!answers) {
        args.removeFirst();
    }
    if (args.isEmpty()) {
        std::fprintf(stderr,
                     "usage: fake_notification_server [--never-answer] <record file> [capability ...]\n");
        return 2;
    }
    FakeNotificationServer server(args.at(0), args.mid(1), answers);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot register on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "fake_notification_server.moc"
