// The built application bundle copied into a test home, and its agent tool run there
// against the launchd stand-in.
#pragma once

#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"

#include <string>

namespace sorvane::test {

// Copies build/Sorvane.app to <home>/Applications/Sorvane.app; returns its path, or an
// empty text when the copy failed.
std::string install_bundle(const TempHome& home);

// Runs the bundle's sorvane-agent with `command` (install, uninstall, ...).
ProcessResult run_agent_tool(const std::string& bundle, const TempHome& home, const std::string& command);

} // namespace sorvane::test
