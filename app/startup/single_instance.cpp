/*
 * Keeps one instance per session by means of a lock file and a local socket. The lock alone
 * decides who is first; the socket only carries the request to show the window. A start calls
 * claim(), and if that fails, ask_to_show(), which sends one line and waits for one line back. On
 * the first instance's side answer() reads the request, emits show_requested and replies, which
 * needs a running event loop.
 */
#include "app/startup/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Both messages end in a newline, because each side waits for a whole line before it reads.
const QByteArray kShowRequest = "show\n";
const QByteArray kShownAnswer = "shown\n";

QString user_name() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    // A user id without an account entry still gives a distinct key, such as "1000".
    return QString::number(::getuid());
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent), lock_path_(QDir(folder).filePath(key + QStringLiteral(".lock"))),
      socket_path_(QDir(folder).filePath(key + QStringLiteral(".socket"))), lock_(lock_path_) {
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QString SingleInstance::runtime_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString SingleInstance::session_key(const QString& user, const QString& display) {
    QString key = QStringLiteral("sorvane-") + user + QLatin1Char('-') + display;
    // User "kim" on display ":0" gives "sorvane-kim-_0"; a slash would otherwise point the file
    // names into another folder.
    for (QChar& c : key) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                           c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!plain) {
            c = QLatin1Char('_');
        }
    }
    return key;
}

QString SingleInstance::current_session_key() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    }
    if (display.isEmpty()) {
        display = QGuiApplication::platformName();
    }
    return session_key(user_name(), display);
}

bool SingleInstance::claim(QString* error) {
    // Does not wait for the lock, and leaves before the socket is touched: removing it without the
    // lock would cut off the running instance.
    if (!lock_.tryLock(0)) {
        return false;
    }
    // The lock is ours: a socket still there was left by an instance that died.
    QLocalServer::removeServer(socket_path_);
    // A failure to listen is reported through error only; the lock is held, so the claim still
    // succeeds.
    if (!server_.listen(socket_path_) && error != nullptr) {
        *error = server_.errorString();
    }
    return true;
}

void SingleInstance::answer(QLocalSocket* socket) {
    // Part of a line may arrive first; the next readyRead calls again.
    if (!socket->canReadLine()) {
        return;
    }
    if (socket->readLine() == kShowRequest) {
        emit show_requested();
        socket->write(kShownAnswer);
        // Pushes the reply out before the connection is closed below.
        socket->flush();
    }
    socket->disconnectFromServer();
}

bool SingleInstance::ask_to_show(std::chrono::milliseconds patience) const {
    QElapsedTimer clock;
    clock.start();
    // The first instance may hold the lock a moment before it listens.
    while (clock.elapsed() < patience.count()) {
        // Each attempt uses a fresh socket. A failed connection or a different answer leads to
        // another try after 100 ms, and patience is checked between attempts.
        QLocalSocket socket;
        socket.connectToServer(socket_path_);
        if (socket.waitForConnected(1000)) {
            socket.write(kShowRequest);
            socket.waitForBytesWritten(1000);
            // Continues while data keeps arriving, and stops at a full line, a disconnect or 2 s
            // of silence.
            while (!socket.canReadLine() && socket.waitForReadyRead(2000)) {
            }
            if (socket.canReadLine() && socket.readLine() == kShownAnswer) {
                return true;
            }
        }
        QThread::msleep(100);
    }
    return false;
}

} // namespace sorvane
