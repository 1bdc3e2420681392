#include "app/notifications/notifications_controller.h"

#include "app/central_log/log_watcher.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"

#include <QFile>
#include <QTimer>

#include <vector>

namespace sorvane {

NotificationsController::NotificationsController(NotificationChain::Routes routes, ConfigManager& config,
                                                 std::string log_path, QObject* parent)
    : QObject(parent), config_(config), log_path_(std::move(log_path)),
      chain_(std::make_unique<NotificationChain>(
          std::move(routes), config,
          NotifyDiagLog(QFile::decodeName(QByteArray::fromStdString(log_path_)).toStdString()))),
      thread_(QStringLiteral("log watcher")) {}

// A look still queued at the end is skipped; the thread is joined.
NotificationsController::~NotificationsController() = default;

void NotificationsController::request_authorization() {
    chain_->request_authorization();
}

void NotificationsController::start_watching() {
    // The watcher starts at the log's current end, taken here: what was written before
    // the window existed is never announced. It is handed to the watcher's thread ahead
    // of any look.
    auto fresh = std::make_shared<LogWatcher>(log_path_);
    thread_.post([this, fresh]() mutable { watcher_ = std::move(fresh); });
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(static_cast<int>(kPollInterval.count()));
        connect(timer_, &QTimer::timeout, this, [this] { poll_log(); });
    }
    timer_->start();
}

bool NotificationsController::watching() const {
    return timer_ != nullptr && timer_->isActive();
}

std::chrono::milliseconds NotificationsController::poll_interval() const {
    return std::chrono::milliseconds(timer_ != nullptr ? timer_->interval() : 0);
}

void NotificationsController::poll_log() {
    if (polling_) {
        return;
    }
    polling_ = true;
    thread_.post([this] {
        if (thread_.stopping()) {
            return;
        }
        LogPoll found = watcher_ ? watcher_->poll() : LogPoll{};
        thread_.deliver(this, [this, found = std::move(found)] {
            polling_ = false;
            for (const Announcement& announcement : found.announcements) {
                announce(announcement);
            }
            if (found.folder_list_stale) {
                // On the next turn of the event loop, so the list shows the folder as missing
                // or back.
                QTimer::singleShot(0, this, [this] { emit folderListStale(); });
            }
            emit logPolled();
        });
    });
}

void NotificationsController::announce(const Announcement& announcement) {
    chain_->notify(announcement);
}

void NotificationsController::notify(const QString& title, const QString& message, NotificationKind kind,
                                     int duration_ms) {
    chain_->notify(title.toStdString(), message.toStdString(), kind, duration_ms);
}

void NotificationsController::set_sound_enabled(bool enabled) {
    config_.set_flag(config_key::kNotificationSound, enabled);
}

} // namespace sorvane
