/*
 * Builds the running application's context; the fields it leaves unset, such as the agent manager
 * factory and the status query, stay empty and the window fills in defaults.
 */
#include "app/main_window/app_context.h"

#include "app/resources/resource_paths.h"
#include "shared/bundle_layout.h"
#include "shared/paths.h"

#include <QSystemTrayIcon>

namespace sorvane {

AppContext AppContext::from_system() {
    AppContext context;
    context.home = home_directory();
    context.resource_base = resource_base_path();
    context.executable_path = running_executable_path();
    context.tray_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return context;
}

} // namespace sorvane
