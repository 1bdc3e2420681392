// The helper's login agent as a systemd user unit, for sessions whose user manager
// runs: the unit file in the user's unit folder, started, enabled for every login,
// restarted and removed through systemctl --user. The launch agent manager uses it in
// place of the launchd stand-in; results and texts are the manager's.
#pragma once

#include "agent/launch_agent_status.h"
#include "shared/command_runner.h"
#include "shared/config_manager.h"

#include <string>
#include <vector>

namespace sorvane {

class SystemdUserAgent {
public:
    SystemdUserAgent(ConfigManager& config, const std::string& home, const std::string& label,
                     std::string helper_path, int timeout_seconds);

    const std::string& unit_path() const { return unit_path_; }
    bool is_installed() const;

    OperationResult install();
    OperationResult uninstall();
    // Rewrites an installed unit (the watched folders may have changed), then restarts.
    OperationResult restart();
    // The manager runs the helper, or is about to start it again.
    bool is_running();

    // The unit's text for the current helper and folders; throws std::runtime_error
    // with a Korean text for a path that a unit file cannot hold.
    std::string unit_text() const;

private:
    // Throws when systemctl cannot be started; a run past the time-out reads as
    // status 1 with a Korean note.
    CommandResult systemctl(const std::vector<std::string>& args) const;
    void write_unit() const;

    ConfigManager& config_;
    std::string unit_;
    std::string unit_path_;
    std::string helper_path_;
    int timeout_seconds_;
};

} // namespace sorvane
