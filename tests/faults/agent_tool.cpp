/*
 * Both steps run as child processes: cp puts the bundle under the home, and the path it yields is
 * what the agent run takes, so the copy comes first.
 */
#include "tests/faults/agent_tool.h"

#include "tests/launchd/standin_fixture.h"

#include <cstdlib>

namespace sorvane::test {

std::string install_bundle(const TempHome& home) {
    const std::string bundle = home.make_dir("Applications") + "/Sorvane.app";
    // Without SORVANE_BUILD_DIR the source is ./Sorvane.app in the current directory.
    const char* build_dir = std::getenv("SORVANE_BUILD_DIR");
    const std::string built = std::string(build_dir ? build_dir : ".") + "/Sorvane.app";
    return run_process({"/bin/cp", "-a", built, bundle}).exit_code == 0 ? bundle : "";
}

ProcessResult run_agent_tool(const std::string& bundle, const TempHome& home, const std::string& command) {
    return run_process({bundle + "/Contents/MacOS/sorvane-agent", command},
                       ProcessOptions{standin_env(home.path()), "", "", std::chrono::seconds(120)});
}

} // namespace sorvane::test
