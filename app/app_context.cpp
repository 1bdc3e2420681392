/*
 * Fills an AppContext for the running application; update_options and notification_routes keep
 * their defaults, and tray availability is asked anew at each call.
 */
#include "app/app_context.h"

#include "app/resource_paths.h"
#include "shared/paths.h"

#include <QSystemTrayIcon>

namespace sorvane {

AppContext AppContext::from_system() {
    AppContext context;
    context.home = home_directory();
    context.resource_base = resource_base_path();
    context.agent_status = unwired_agent_status;
    context.tray_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return context;
}

} // namespace sorvane
