// What the main window is built on, handed to its constructor: the home folder of the
// configuration, the folder of the resources, the running program, the login agent's
// manager and status, whether the system offers a tray, the notification routes and
// where the update check asks. `from_system` gives the running application's.
#pragma once

#include "agent/launch_agent_status.h"
#include "app/notify/notification_chain.h"
#include "app/update/update_checker.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace sorvane {

class LaunchAgentManager;

using AgentStatusQuery = std::function<LaunchAgentStatus()>;
using AgentManagerFactory = std::function<std::unique_ptr<LaunchAgentManager>(const std::string& home)>;

struct AppContext {
    std::string home;      // the configuration lives below it
    QString resource_base; // holds the folder "resources"
    // The running program: a packaged or a development build, and where the agent's
    // helper lies. Empty: this process's executable.
    std::string executable_path;
    // Builds the window's launch agent manager; empty: one for `home` and `executable_path`.
    AgentManagerFactory launch_agent_manager;
    // The agent's status record; empty: the manager's own answer.
    AgentStatusQuery agent_status;
    std::function<bool()> tray_available;
    UpdateCheckerOptions update_options; // the real feed unless a test says otherwise
    // The notification routes around the window's tray route; empty: the platform's.
    std::function<NotificationChain::Routes(NotificationChain::TrayRoute)> notification_routes;

    static AppContext from_system();
};

} // namespace sorvane
