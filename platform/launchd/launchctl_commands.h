// Stand-in for macOS launchd (per-user agents) and its launchctl command: the
// sub-commands bootstrap, bootout, load, unload and list of the current user's GUI
// domain, with launchctl's exit statuses and texts, and the login step that loads
// every agent of ~/Library/LaunchAgents.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace sorvane::launchd {

// Exit statuses as launchd reports them.
inline constexpr int kInputOutputError = 5;
inline constexpr int kNoSuchProcess = 3;
inline constexpr int kServiceNotFound = 113;
inline constexpr int kUnsupportedDomain = 125;
inline constexpr int kUsage = 64;

// `args` without the program name. Returns the exit status.
int run_launchctl(const std::vector<std::string>& args, const std::string& home, std::ostream& out,
                  std::ostream& err);

// Loads every *.plist of <home>/Library/LaunchAgents that is not disabled and not yet
// loaded, in name order, as a login would. Reports one line per agent on `out`.
int run_login(const std::string& home, std::ostream& out, std::ostream& err);

} // namespace sorvane::launchd
