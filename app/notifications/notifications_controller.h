// Notifications without widgets: every kPollInterval the lines the helper appended to
// the central log become announcements, and every notification of the window goes out
// through the one chain of routes. The log is read on a thread of its own: a batch of a
// million renames is one line of tens of megabytes.
#pragma once

#include "app/base/worker_thread.h"
#include "app/notify/notification_chain.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

class QTimer;

namespace sorvane {

class ConfigManager;
class LogWatcher;

class NotificationsController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPollInterval{2000};

    NotificationsController(NotificationChain::Routes routes, ConfigManager& config, std::string log_path,
                            QObject* parent = nullptr);
    ~NotificationsController() override;

    // Once, while the window is built.
    void request_authorization();
    // Starts the timer; what the log held before is never announced.
    void start_watching();
    bool watching() const;
    std::chrono::milliseconds poll_interval() const;
    // One look at the log (the timer's tick) on the watcher's thread; its announcements go
    // out here when it ends, then logPolled. A tick while a look is on its way is skipped.
    void poll_log();

    void notify(const QString& title, const QString& message, NotificationKind kind = NotificationKind::Info,
                int duration_ms = 4000);
    // The settings dialog's sound switch.
    void set_sound_enabled(bool enabled);

signals:
    // A watched folder went missing or came back: the list should show it as it is now
    // (on the next turn).
    void folderListStale();
    // A look at the log ended and its announcements went out.
    void logPolled();

private:
    void announce(const Announcement& announcement);

    ConfigManager& config_;
    const std::string log_path_;
    std::unique_ptr<NotificationChain> chain_;
    QTimer* timer_ = nullptr;
    bool polling_ = false;
    std::shared_ptr<LogWatcher> watcher_; // used on thread_ only
    WorkerThread thread_;
};

} // namespace sorvane
