// The main window's one dependency on the login agent, for as long as the launch agent
// manager is not part of the application build: a function that answers the agent's
// status record. Wiring the manager in replaces `unwired_agent_status` by its
// get_launch_agent_status; the window reads the agent only through this function.
#pragma once

#include "agent/launch_agent_status.h"

#include <functional>

namespace sorvane {

using AgentStatusQuery = std::function<LaunchAgentStatus()>;

// SEAM (launch agent manager not wired yet): reports the agent as not installed.
inline LaunchAgentStatus unwired_agent_status() { return {}; }

} // namespace sorvane
