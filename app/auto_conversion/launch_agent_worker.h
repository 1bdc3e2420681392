// Carries one install or uninstall of the login agent to a worker thread, so that the
// launchctl runs (each up to its time-out) never hold up the window.
#pragma once

#include <QObject>
#include <QString>

namespace sorvane {

class LaunchAgentManager;

class LaunchAgentWorker : public QObject {
    Q_OBJECT
public:
    LaunchAgentWorker(LaunchAgentManager* manager, bool install_agent);

    // Performs the job and emits `finished` once.
    void run();

    LaunchAgentManager* launch_agent_manager;
    const bool install;

signals:
    void finished(bool install, bool success, const QString& message);
};

} // namespace sorvane
