// The status record of the login agent, as the launch agent manager reports it and
// the application shows it.
#pragma once

#include <string>

namespace sorvane {

struct LaunchAgentStatus {
    bool installed = false;         // the property list (or the user unit) exists
    bool running = false;           // launchd knows the agent and its helper has a process id
    bool enabled_in_config = false; // launch_agent_enabled of the configuration
    std::string plist_path;
    std::string script_path; // the helper program the agent starts
    std::string supervisor;  // what runs the helper, in Korean words
};

// Result of install, uninstall and restart: a success flag and a Korean message.
struct OperationResult {
    bool success = false;
    std::string message;
};

} // namespace sorvane
