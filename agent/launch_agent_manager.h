// The only means of controlling the helper's login agent: writes its property list
// into ~/Library/LaunchAgents, registers and removes it with launchctl, restarts it,
// reports its state and keeps the configuration flag launch_agent_enabled in step.
// Where the session's systemd user manager runs, the agent is a user unit instead
// (systemd_user_agent.h), with the same operations, results and texts.
// Every public operation reports failures as values.
#pragma once

#include "agent/launch_agent_status.h"
#include "shared/config_manager.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace sorvane {

class LoginItems;
class SystemdUserAgent;

// One launchctl run: exit status and captured output.
struct LaunchctlResult {
    int returncode = 0;
    std::string stdout_text;
    std::string stderr_text;
};

// What a run that exceeded its time-out reads as: status 1 and a Korean note.
struct TimeoutResult : LaunchctlResult {
    explicit TimeoutResult(int timeout_seconds);
};

// Recent lines of the agent's two output files and of the central log; each line
// keeps its line end.
struct LaunchAgentLogs {
    std::vector<std::string> stdout_lines;
    std::vector<std::string> stderr_lines;
    std::vector<std::string> app_log;
};

class LaunchAgentManager {
public:
    static constexpr int kDefaultTimeoutSeconds = 15;

    // The current user's home folder and the running program.
    LaunchAgentManager();
    // `executable_path` decides where the helper is looked for (see bundle_layout.h);
    // messages go to `out`. Throws std::system_error when the LaunchAgents folder
    // cannot be created. Removes the earlier release's agent.
    LaunchAgentManager(const std::string& home, const std::string& executable_path,
                       std::ostream& out = std::cout, int timeout_seconds = kDefaultTimeoutSeconds);
    ~LaunchAgentManager();
    LaunchAgentManager(const LaunchAgentManager&) = delete;
    LaunchAgentManager& operator=(const LaunchAgentManager&) = delete;

    // Where the helper the agent runs lies (see bundle_layout.h).
    std::string helper_path() const;
    // The agent's property list as a dictionary, keys in ascending order.
    Json create_plist_content() const;

    OperationResult install_launch_agent();
    OperationResult uninstall_launch_agent();
    OperationResult restart_launch_agent();
    bool is_launch_agent_running();
    LaunchAgentStatus status();
    LaunchAgentLogs logs(int lines = 50);

private:
    std::string domain_target() const;
    std::string service_target() const;
    // The launchd stand-in's launchctl: beside a packaged build's bundle, else through
    // the search path. Throws std::runtime_error with a Korean text when neither has it.
    std::string launchctl_program() const;
    // Throws when launchctl cannot be started; any exit status is a result.
    LaunchctlResult run_launchctl(const std::vector<std::string>& args) const;
    LaunchctlResult run_launchctl(const std::vector<std::string>& args, int timeout_seconds) const;
    // `load` may report success for a job it did not register; trust it only when
    // launchd then knows the label.
    LaunchctlResult register_agent();
    void cleanup_legacy_launch_agent();
    OperationResult uninstall_standin_agent();
    // The stand-in has the label loaded, whether or not its property list is there.
    bool standin_has_agent_loaded() const;
    // Under the user manager: an agent that the stand-in runs is removed, and installed
    // as a unit when it was switched on.
    void move_standin_agent_over();
    void write_plist() const;
    // The login step beside the launchctl in use runs at every login while the agent
    // is installed (see platform/login_items.h).
    void add_login_item(const std::string& launchctl);
    void print(const std::string& line) const;

    ConfigManager config_manager_;
    const std::string home_;
    const std::string launch_agents_dir_;
    const std::string plist_label_;
    const std::string plist_name_;
    const std::string plist_path_;
    std::string executable_path_;
    std::ostream& out_;
    int timeout_seconds_;
    std::unique_ptr<LoginItems> login_items_;
    std::unique_ptr<SystemdUserAgent> systemd_; // set while a user manager runs
};

} // namespace sorvane
