// One running application per user and display. The first start takes a lock file
// and listens on a local socket, both in the user's runtime folder and named after the
// user and the display; a later start finds the lock taken, asks the first one over
// the socket to show its window, and ends. A lock whose holder died (even by SIGKILL)
// is stale and is taken over, and the socket it left is replaced.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>

namespace sorvane {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder` holds <key>.lock and the socket <key>.socket.
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);

    // The user's runtime folder ($XDG_RUNTIME_DIR, else Qt's private fallback).
    static QString runtime_folder();
    // "sorvane-<user>-<display>" with every character outside [A-Za-z0-9._-] as "_".
    static QString session_key(const QString& user, const QString& display);
    // The key of this process's user and display (DISPLAY, else WAYLAND_DISPLAY, else
    // the windowing platform's name). Call after the application object exists.
    static QString current_session_key();

    // True when this process is now the one instance and listens for requests; false
    // when another live process holds the lock. `error` says why listening failed.
    bool claim(QString* error = nullptr);
    // From a later start: asks the one instance to show its window and waits for its
    // answer. False when no instance answered within `patience`.
    bool ask_to_show(std::chrono::milliseconds patience) const;

    QString lock_path() const { return lock_path_; }
    QString socket_path() const { return socket_path_; }

signals:
    // A later start asked for the window.
    void show_requested();

private:
    void answer(class QLocalSocket* socket);

    QString lock_path_;
    QString socket_path_;
    QLockFile lock_;
    QLocalServer server_;
};

} // namespace sorvane
