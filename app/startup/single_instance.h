// One running application per user and display. The first start takes a lock file
// and listens on a local socket, both in the user's runtime folder (or a private folder
// of ours in the temporary folder) and named after the user and the display; a later
// start finds the lock taken, asks the first one over the socket to show its window or
// to convert the paths it was given, and ends. A lock whose holder died (even by
// SIGKILL) is stale and is taken over, and the socket it left is replaced. A request is
// one line of at most kMaxRequestBytes; a longer one or a silent client is dropped.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace sorvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxRequestBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds kDefaultIdleLimit{5000};

    enum class Claim {
        Ours,         // this process is the one instance
        TakenByOther, // another live process holds the lock
        Failed,       // the lock could not be made (the reason in `error`)
    };

    // `folder` holds <key>.lock and the socket <key>.socket. A client that sends no
    // complete request within `idle_limit` is disconnected.
    SingleInstance(const QString& folder, const QString& key,
                   std::chrono::milliseconds idle_limit = kDefaultIdleLimit, QObject* parent = nullptr);

    // The user's runtime folder ($XDG_RUNTIME_DIR when it is an absolute folder of this
    // user's that nobody else may write), else "<temporary folder>/sorvane-<uid>", made
    // 0700 and checked to be ours; nothing, with the reason, when neither is usable.
    static std::optional<QString> runtime_folder(QString* error);
    // "sorvane-<user>-<display>" with every character outside [A-Za-z0-9._-] as "_".
    static QString session_key(const QString& user, const QString& display);
    // The key of this process's user and display (DISPLAY, else WAYLAND_DISPLAY, else
    // the windowing platform's name). Call after the application object exists.
    static QString current_session_key();

    // Takes the lock and listens for requests. `error` says why the lock failed, or
    // (with Ours) why listening failed.
    Claim claim(QString* error = nullptr);
    // From a later start: asks the one instance to show its window, or to convert
    // `paths` (absolute), and waits for its answer. False when no instance answered
    // within `patience`, or the paths do not fit in one request.
    bool ask_to_show(std::chrono::milliseconds patience) const;
    bool ask_to_open(const QStringList& paths, std::chrono::milliseconds patience) const;

    QString lock_path() const { return lock_path_; }
    QString socket_path() const { return socket_path_; }

signals:
    // A later start asked for the window.
    void show_requested();
    // A later start was given files and folders to convert.
    void open_requested(const QStringList& paths);

private:
    void answer(class QLocalSocket* socket);
    bool send(const QByteArray& request, std::chrono::milliseconds patience) const;

    QString lock_path_;
    QString socket_path_;
    std::chrono::milliseconds idle_limit_;
    QLockFile lock_;
    QLocalServer server_;
};

} // namespace sorvane
