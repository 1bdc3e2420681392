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

// Exit statuses of `status`, as scripts that ask `systemctl is-active` expect: 0 when
// the agent is installed and its helper runs, 3 when it is installed but the helper
// does not run, 4 when it is not installed.
enum AgentStatusExit : int { AgentRunning = 0, AgentNotRunning = 3, AgentNotInstalled = 4 };

// `args` is the whole command line, args[0] the invocation: one command word (in any
// case) and the common -h/--help and -V/--version. The manager is built (running the
// legacy clean-up) only when a known command word is given. Results go to `out`,
// failures and usage errors to `err`. Returns the exit status: 0 or 1 for install,
// uninstall and restart by their outcome, AgentStatusExit for status, 2 for a command
// line that cannot be understood.
int run_agent_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const LaunchAgentManagerFactory& make_manager);

// Lower case of a UTF-8 word; bytes that are not UTF-8 stay as they are.
std::string lower_case(const std::string& word);

} // namespace sorvane
