#include "app/startup/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

const QByteArray kShowRequest = "show\n";
// "open", then each path as Base64 of its UTF-8 after a tab, then a line end.
const QByteArray kOpenVerb = "open";
const QByteArray kShownAnswer = "shown\n";

// A folder that only this user may enter and change: ours, a real folder, no access
// for group and others.
bool private_folder(const QByteArray& path, QString* error) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        *error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(path),
                                              QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        *error =
            QStringLiteral("%1: 이 사용자만 쓸 수 있는 폴더가 아닙니다").arg(QString::fromLocal8Bit(path));
        return false;
    }
    return true;
}

QString user_name() {
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_name != nullptr) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    // A user id without an account entry still gives a distinct key, such as "1000".
    return QString::number(::getuid());
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key,
                               std::chrono::milliseconds idle_limit, QObject* parent)
    : QObject(parent), lock_path_(QDir(folder).filePath(key + QStringLiteral(".lock"))),
      socket_path_(QDir(folder).filePath(key + QStringLiteral(".socket"))), idle_limit_(idle_limit),
      lock_(lock_path_) {
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // What a client may hold: the bytes of one request, for a short while.
            socket->setReadBufferSize(kMaxRequestBytes + 1);
            QTimer::singleShot(idle_limit_, socket, [socket] { socket->abort(); });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

std::optional<QString> SingleInstance::runtime_folder(QString* error) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QString refused;
    if (!runtime.isEmpty() && runtime.startsWith('/') && private_folder(runtime, &refused)) {
        return QString::fromLocal8Bit(runtime);
    }
    // Never the current folder: a private folder of ours in the temporary folder.
    QByteArray temporary = qgetenv("TMPDIR");
    if (temporary.isEmpty() || !temporary.startsWith('/')) {
        temporary = "/tmp";
    }
    const QByteArray ours = temporary + "/sorvane-" + QByteArray::number(::getuid());
    if (::mkdir(ours.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(ours),
                                              QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    if (!private_folder(ours, error)) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(ours);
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

SingleInstance::Claim SingleInstance::claim(QString* error) {
    if (!lock_.tryLock(0)) {
        if (lock_.error() == QLockFile::LockFailedError) {
            return Claim::TakenByOther;
        }
        if (error != nullptr) {
            *error = lock_path_ + QStringLiteral(": 잠금 파일을 만들 수 없습니다");
        }
        return Claim::Failed;
    }
    // The lock is ours: a socket still there was left by an instance that died.
    QLocalServer::removeServer(socket_path_);
    if (!server_.listen(socket_path_) && error != nullptr) {
        *error = server_.errorString();
    }
    return Claim::Ours;
}

void SingleInstance::answer(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // A line longer than any request: the client is dropped with what it sent.
        if (socket->bytesAvailable() > kMaxRequestBytes) {
            socket->abort();
        }
        return;
    }
    const QByteArray request = socket->readLine(kMaxRequestBytes + 1);
    const bool show = request == kShowRequest;
    const bool open = request.startsWith(kOpenVerb + '\t') && request.endsWith('\n');
    if (!show && !open) {
        socket->abort();
        return;
    }
    QStringList paths;
    if (open) {
        const QList<QByteArray> fields = request.chopped(1).split('\t');
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const auto decoded =
                QByteArray::fromBase64Encoding(fields[i], QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && !decoded.decoded.isEmpty()) {
                paths << QString::fromUtf8(decoded.decoded);
            }
        }
    }
    // Answered before the request is acted on: what follows may open dialogs and take
    // its time, and the socket may be gone by then.
    socket->write(kShownAnswer);
    socket->flush();
    socket->disconnectFromServer();
    if (open) {
        emit open_requested(paths);
    } else {
        emit show_requested();
    }
}

bool SingleInstance::ask_to_show(std::chrono::milliseconds patience) const {
    return send(kShowRequest, patience);
}

bool SingleInstance::ask_to_open(const QStringList& paths, std::chrono::milliseconds patience) const {
    QByteArray request = kOpenVerb;
    for (const QString& path : paths) {
        request += '\t' + path.toUtf8().toBase64();
    }
    request += '\n';
    if (request.size() > kMaxRequestBytes) {
        return false;
    }
    return send(request, patience);
}

bool SingleInstance::send(const QByteArray& request, std::chrono::milliseconds patience) const {
    QElapsedTimer clock;
    clock.start();
    // The first instance may hold the lock a moment before it listens.
    while (clock.elapsed() < patience.count()) {
        QLocalSocket socket;
        socket.connectToServer(socket_path_);
        if (socket.waitForConnected(1000)) {
            socket.write(request);
            socket.waitForBytesWritten(1000);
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
