// Running a command-line program as a child process with a time limit, capturing its
// output. Used for launchctl by the agent manager and by the helper.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

struct CommandResult {
    int returncode = 0; // exit status, or minus the signal number that ended the child
    std::string out;
    std::string err;
    bool timed_out = false; // the child was killed when the time limit passed
};

// The program's absolute path as the search path finds it (the first executable
// file of that name in $PATH), or empty when none is there.
std::string find_on_search_path(const std::string& name);

// Starts argv[0] (looked up through the search path) directly, without a shell, with
// standard input from /dev/null, and waits at most `timeout`. A child that outlives
// it is killed with SIGKILL. Nothing when the program cannot be started, with an
// "[Errno N] ..." description in `error`.
std::optional<CommandResult> run_command(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds timeout, std::string* error);

} // namespace sorvane
