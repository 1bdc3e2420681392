// What the main window is built on, handed to its constructor: the home folder of the
// configuration, the folder of the resources, the agent's status, whether the system
// offers a tray, the notification routes and where the update check asks. `from_system`
// gives the running application's.
#pragma once

#include "app/agent_status_seam.h"
#include "app/update/update_checker.h"
#include "app/notify/notification_chain.h"

#include <QString>

#include <functional>
#include <string>

namespace sorvane {

struct AppContext {
    std::string home;      // the configuration lives below it
    QString resource_base; // holds the folder "resources"
    AgentStatusQuery agent_status;
    std::function<bool()> tray_available;
    UpdateCheckerOptions update_options; // the real feed unless a test says otherwise
    // The notification routes around the window's tray route; empty: the platform's.
    std::function<NotificationChain::Routes(NotificationChain::TrayRoute)> notification_routes;

    static AppContext from_system();
};

} // namespace sorvane
