// Driving the launchd stand-in from tests: its launchctl run as a real program in a
// temporary home, small jobs written as property lists, and process checks.
#pragma once

#include "shared/config_record.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"

#include <string>
#include <vector>

namespace sorvane::test {

// build/launchd: the stand-in's programs.
std::string standin_dir();

// Environment entries for a child that should meet the stand-in of `home`.
std::vector<std::string> standin_env(const std::string& home);

ProcessResult launchctl(const std::string& home, const std::vector<std::string>& args);

// "gui/<uid>" and "gui/<uid>/<label>".
std::string gui_domain();
std::string gui_service(const std::string& label);

// The PID and LastExitStatus lines of `launchctl list <label>` output; 0 when absent.
int listed_pid(const std::string& list_output);
int listed_exit_status(const std::string& list_output);

// The process exists and is not a zombie.
bool process_alive(int pid);

// A job property list for `label` that runs `script` with /bin/sh; `extra` keys are
// merged in. Written as <folder>/<label>.plist; returns the path.
std::string write_job(const std::string& folder, const std::string& label, const std::string& script,
                      const Json& extra = Json::object());

} // namespace sorvane::test
