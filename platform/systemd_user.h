// The systemd user manager as the helper's supervisor: where a user unit lives, how
// systemctl --user is asked, and how values are written in a unit file. The agent
// installs the unit; the helper removes it when its bundle is gone.
#pragma once

#include "shared/command_runner.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

// <label>.service
std::string systemd_unit_name(const std::string& label);
// <config>/systemd/user/<label>.service, <config> as for autostart entries.
std::string systemd_user_unit_path(const std::string& home, const std::string& label);

// `systemctl --user <args>`; nothing when systemctl cannot be started (see run_command).
std::optional<CommandResult> run_systemctl(const std::vector<std::string>& args,
                                           std::chrono::milliseconds timeout, std::string* error);

// systemctl --user reaches a user manager that is up: is-system-running answers
// "running" or "degraded".
bool user_manager_running(std::chrono::milliseconds timeout);

// `path` as one quoted word of a unit file's path list (ReadWritePaths=): quotes,
// backslashes and specifiers escaped. Nothing, with a Korean reason in `error`, for a
// path a unit file cannot hold: not absolute, "." or ".." components, control
// characters or bytes that are not UTF-8.
std::optional<std::string> unit_file_path_word(const std::string& path, std::string* error);

// The same for the program of a command line (ExecStart=); systemd runs no program
// whose name holds \, " or '.
std::optional<std::string> unit_file_program_word(const std::string& path, std::string* error);

// What the helper's unit says.
struct HelperUnit {
    std::string helper_path;
    // Folders the sandboxed helper may write: the watched folders and the
    // configuration folder. A folder that does not exist is skipped by systemd.
    std::vector<std::string> writable_folders;
};

// The unit file's text, or nothing with `error` set when a path cannot be written.
std::optional<std::string> render_helper_unit(const HelperUnit& unit, std::string* error);

// The helper's own removal: when the user manager knows the unit `label`, a transient
// unit of the manager (outside the helper's read-only home) disables and stops it,
// deletes its file and reloads. Failures are ignored; returns at once.
void remove_user_unit_from_inside(const std::string& label, std::chrono::milliseconds timeout);

} // namespace sorvane
