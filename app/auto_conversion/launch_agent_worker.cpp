#include "app/auto_conversion/launch_agent_worker.h"

#include "agent/launch_agent_manager.h"

namespace sorvane {

LaunchAgentWorker::LaunchAgentWorker(LaunchAgentManager* manager, bool install_agent)
    : launch_agent_manager(manager), install(install_agent) {}

void LaunchAgentWorker::run() {
    try {
        const OperationResult result = install ? launch_agent_manager->install_launch_agent()
                                               : launch_agent_manager->uninstall_launch_agent();
        emit finished(install, result.success, QString::fromStdString(result.message));
    } catch (const std::exception& error) {
        emit finished(install, false, QString::fromLocal8Bit(error.what()));
    }
}

} // namespace sorvane
