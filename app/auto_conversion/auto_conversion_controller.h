// The automatic-conversion switch without its widgets: the start-up reconciliation of
// the configuration with the login agent, the checks before turning it on, the busy
// state while the install or uninstall job runs on a worker thread, and the agent
// restarts that keep a running helper in step with the folder list.
#pragma once

#include "agent/launch_agent_status.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QThread;

namespace sorvane {

class ConfigManager;
class LaunchAgentManager;
class LaunchAgentWorker;
class UserPrompts;

// Why the switch cannot be turned on.
enum class EnableRefusal {
    NoFolders,        // nothing to watch yet
    DevelopmentBuild, // a development build without the built helper
    HelperMissing,    // a packaged build whose helper is gone
};

struct EnableError {
    EnableRefusal kind;
    QString message;
};

class AutoConversionController : public QObject {
    Q_OBJECT
public:
    AutoConversionController(ConfigManager& config, LaunchAgentManager& manager,
                             std::function<LaunchAgentStatus()> agent_status, std::string executable_path,
                             UserPrompts& prompts, QObject* parent = nullptr);
    ~AutoConversionController() override;

    // Whether the configuration records conversion as on.
    bool enabled() const;
    LaunchAgentStatus agent_status() const;
    bool busy() const { return busy_; }

    // Makes the configuration and the agent agree (the agent wins when it is missing).
    void sync_with_agent();
    // Asks for the agent's status again and tells the window (statusChanged).
    void refresh_status();
    // The user moved the switch: checks, then the job on a worker thread.
    void request(bool install, bool has_folders);
    std::optional<EnableError> validate_enable(bool has_folders) const;
    // Tells the user to wait while the switch's job runs; true when it did.
    bool refuse_while_busy();
    // After a folder change: restart the agent so it reads the new list, or remove it
    // when the list is empty. Does nothing while conversion is off.
    void follow_folder_change(bool has_folders);
    // Blocks until a running job has ended (for the window's end).
    void wait_for_job();

signals:
    void switchStateChanged(bool checked);
    void busyChanged(bool busy, bool installing);
    void statusChanged();

private:
    void run_job(bool install);
    void on_job_finished(bool install, bool success, const QString& message);
    void handle_restart_failure(const QString& message);

    ConfigManager& config_;
    LaunchAgentManager& manager_;
    std::function<LaunchAgentStatus()> agent_status_;
    std::string executable_path_;
    UserPrompts& prompts_;
    bool busy_ = false;
    bool busy_installing_ = false; // the direction of the running job
    QPointer<QThread> thread_;
};

} // namespace sorvane
