// Running the built programs as real child processes in tests.
#pragma once

#include "tests/support/wait.h" // wait_until, which most callers of these use too

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sorvane::test {

// Path of a built program: $SORVANE_BUILD_DIR/bin/<name>.
std::string built_program(const std::string& name);

struct ProcessResult {
    int exit_code = -1; // exit status, or -1 when killed by a signal
    int signal = 0;     // the signal that ended it, if any
    bool timed_out = false;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::vector<std::string> env;  // "NAME=value" entries added to the current environment
    std::string working_directory; // empty: inherit
    std::string stdin_data;
    std::chrono::milliseconds timeout{30000};
};

// Runs to completion (killed with SIGKILL after the time-out).
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// A child that runs in the background; stdout and stderr go to files.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    ~BackgroundProcess(); // kills the child if still running
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    int pid() const { return pid_; }
    bool running();
    void send_signal(int signal);
    // Waits for the end; false on time-out.
    bool wait(std::chrono::milliseconds timeout, ProcessResult* result = nullptr);
    std::string out() const;
    std::string err() const;

private:
    int pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    std::string out_path_;
    std::string err_path_;
};

} // namespace sorvane::test
