// The helper's check that its application bundle still exists, and its self-removal:
// a helper whose bundle was deleted or moved to the Trash removes its login agent and
// ends with status 0, which the agent's keep-alive rule does not answer with a restart.
#pragma once

#include <string>

namespace sorvane {

class ConfigManager;
class HelperLog;

class BundleWatch {
public:
    // `executable_path`: the running program's path as it was started. `config` and
    // `log` outlive the watch.
    BundleWatch(std::string executable_path, const ConfigManager& config, HelperLog& log);

    // Ends the process (status 0) after removing the login agent when the application
    // bundle around the executable is gone or lies in the Trash.
    void check();

private:
    void remove_launch_agent();

    std::string executable_path_;
    const ConfigManager& config_;
    HelperLog& log_;
};

} // namespace sorvane
