// launchctl stand-in: the subset of macOS's launchctl that Sorvane uses, for the
// current user's GUI domain of the current home folder.
#include "platform/launchd/launchctl_commands.h"
#include "shared/paths.h"

#include <iostream>

int main(int argc, char** argv) {
    const int status = sorvane::launchd::run_launchctl(std::vector<std::string>(argv + 1, argv + argc),
                                                       sorvane::home_directory(), std::cout, std::cerr);
    std::cout.flush();
    return status;
}
