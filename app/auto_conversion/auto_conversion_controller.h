// The automatic-conversion switch without its widgets: the start-up reconciliation of
// the configuration with the login agent, the checks before turning it on, the busy
// state while the install or uninstall job runs, the agent restarts that keep a running
// helper in step with the folder list, and the agent's last known status. Everything
// that runs launchctl runs on the controller's agent thread, in the order asked.
#pragma once

#include "agent/launch_agent_status.h"

#include "app/auto_conversion/launch_agent_worker.h"
#include "app/base/folder_change_follower.h"
#include "app/base/worker_thread.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace sorvane {

class ConfigManager;
class LaunchAgentManager;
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

class AutoConversionController : public QObject, public FolderChangeFollower {
    Q_OBJECT
public:
    AutoConversionController(ConfigManager& config, LaunchAgentManager& manager,
                             std::function<LaunchAgentStatus()> agent_status, std::string executable_path,
                             UserPrompts& prompts, QObject* parent = nullptr);
    ~AutoConversionController() override;

    // Whether the configuration records conversion as on.
    bool enabled() const override;
    // The last status read. Until the first read answers: what the configuration's flag
    // implies, so that a window opening on a running agent does not flash "off".
    LaunchAgentStatus agent_status() const { return status_; }
    // True while a status read, or the start-up reconciliation, is on its way.
    bool status_pending() const { return reading_ != Reading::Idle || reconcile_on_answer_ || reconciling_; }
    bool busy() const { return busy_; }

    // Reads the agent's status and then makes the configuration and the agent agree
    // (the agent wins when it is missing).
    void sync_with_agent();
    // Reads the agent's status again; statusChanged when the answer is in.
    void refresh_status();
    // The user moved the switch: checks, then the job on the agent thread.
    void request(bool install, bool has_folders);
    std::optional<EnableError> validate_enable(bool has_folders) const;
    // Tells the user to wait while the switch's job runs; true when it did.
    bool refuse_while_busy() override;
    // After a folder change: restart the agent so it reads the new list, or remove it
    // when the list is empty; then calls `then` (after any failure box). While
    // conversion is off it only calls `then`.
    void follow_folder_change(bool has_folders, std::function<void()> then = {}) override;

signals:
    void switchStateChanged(bool checked);
    void busyChanged(bool busy, bool installing);
    void statusChanged();

private:
    enum class Reading { Idle, Once, Again };
    using JobDone = std::function<void(const OperationResult&)>;

    // Queues `job` on the agent thread; `done` runs on this thread with its result.
    void post_job(LaunchAgentWorker::Job job, JobDone done);
    void post_status_read();
    void on_status_read(const LaunchAgentStatus& status);
    void reconcile(const LaunchAgentStatus& status);
    void run_switch_job(bool install);
    void on_switch_job_finished(bool install, const OperationResult& result);
    void handle_restart_failure(const QString& message);

    ConfigManager& config_;
    LaunchAgentManager& manager_;
    std::string executable_path_;
    UserPrompts& prompts_;
    LaunchAgentStatus status_;
    Reading reading_ = Reading::Idle;
    bool reconcile_on_answer_ = false;
    bool reconciling_ = false; // removing an agent the configuration does not know of
    bool busy_ = false;
    bool busy_installing_ = false; // the direction of the running job
    LaunchAgentWorker worker_;     // used on thread_ only
    // Stops at the end: reads still queued are skipped, jobs still run.
    WorkerThread thread_;
};

} // namespace sorvane
