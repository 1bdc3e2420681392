// Used on the automatic-conversion controller's agent thread only; does the work that
// runs launchctl there: installing, removing and restarting the login agent, and
// reading its status. Each launchctl run may take up to its time-out; on this thread
// it never holds up the window, and because the thread runs one call after another,
// two jobs never drive the agent at once.
#pragma once

#include "agent/launch_agent_status.h"

#include <functional>

namespace sorvane {

class LaunchAgentManager;

class LaunchAgentWorker {
public:
    enum class Job { Install, Uninstall, Restart };

    LaunchAgentWorker(LaunchAgentManager& manager, std::function<LaunchAgentStatus()> read_status);

    // A failure to run launchctl at all becomes a failed result with its message.
    OperationResult run(Job job);
    // When the query fails, a status with nothing installed or running.
    LaunchAgentStatus read_status();

private:
    LaunchAgentManager& manager_;
    const std::function<LaunchAgentStatus()> read_status_;
};

} // namespace sorvane
