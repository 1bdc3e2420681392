// The command-line front end of the launch agent manager:
// sorvane-agent install|uninstall|restart|status.
#pragma once

#include "agent/launch_agent_manager.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sorvane {

using LaunchAgentManagerFactory = std::function<std::unique_ptr<LaunchAgentManager>()>;

// `args` is the whole command line, args[0] the invocation. The manager is built
// (running the legacy clean-up) only when a command word is given. Returns the exit
// status.
int run_agent_cli(const std::vector<std::string>& args, std::ostream& out,
                  const LaunchAgentManagerFactory& make_manager);

// Lower case of a UTF-8 word; bytes that are not UTF-8 stay as they are.
std::string lower_case(const std::string& word);

} // namespace sorvane
