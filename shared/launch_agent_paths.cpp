/*
 * Composes each longer path or target from the shorter one, so the folder and the launchctl domain
 * are each spelt in one place.
 */
#include "shared/launch_agent_paths.h"

#include "shared/paths.h"

#include <unistd.h>

namespace sorvane {

std::string launch_agents_dir_for(const std::string& home) {
    return join_path(join_path(home, "Library"), "LaunchAgents");
}

std::string launch_agent_plist_path_for(const std::string& home, const std::string& label) {
    return join_path(launch_agents_dir_for(home), label + ".plist");
}

std::string launchctl_domain_target() {
    return "gui/" + std::to_string(::getuid());
}

// User id 501 and label "a.b" give "gui/501/a.b".
std::string launchctl_service_target(const std::string& label) {
    return launchctl_domain_target() + "/" + label;
}

} // namespace sorvane
