// launchd-login: what a login does for the launchd stand-in, loading every agent of
// ~/Library/LaunchAgents.
#include "platform/launchd/launchctl_commands.h"
#include "shared/paths.h"

#include <iostream>

int main() {
    return sorvane::launchd::run_login(sorvane::home_directory(), std::cout, std::cerr);
}
