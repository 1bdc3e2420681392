// Names and places of the helper's login agent that the application and the helper
// must agree on: the property list's path and launchctl's targets.
#pragma once

#include <string>

namespace sorvane {

// <home>/Library/LaunchAgents
std::string launch_agents_dir_for(const std::string& home);
// <home>/Library/LaunchAgents/<label>.plist
std::string launch_agent_plist_path_for(const std::string& home, const std::string& label);

// "gui/<uid>" for the real user id of this process.
std::string launchctl_domain_target();
// "gui/<uid>/<label>"
std::string launchctl_service_target(const std::string& label);

} // namespace sorvane
