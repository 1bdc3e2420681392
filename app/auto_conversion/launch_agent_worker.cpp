/*
 * Carries out one agent operation or status query and turns any std::exception into an ordinary
 * return value, so whoever is waiting on the other thread gets an answer instead of an exception
 * crossing the worker thread's event loop.
 */
#include "app/auto_conversion/launch_agent_worker.h"

#include "agent/launch_agent_manager.h"

#include <exception>

namespace sorvane {

LaunchAgentWorker::LaunchAgentWorker(LaunchAgentManager& manager,
                                     std::function<LaunchAgentStatus()> read_status)
    : manager_(manager), read_status_(std::move(read_status)) {}

OperationResult LaunchAgentWorker::run(Job job) {
    try {
        switch (job) {
        case Job::Install:
            return manager_.install_launch_agent();
        case Job::Uninstall:
            return manager_.uninstall_launch_agent();
        case Job::Restart:
            return manager_.restart_launch_agent();
        }
    } catch (const std::exception& error) {
        return OperationResult{false, error.what()};
    }
    // Reached only when job holds a value outside the three enumerators, since each case returns.
    return {};
}

LaunchAgentStatus LaunchAgentWorker::read_status() {
    try {
        return read_status_();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace sorvane
