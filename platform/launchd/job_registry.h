// Stand-in for macOS launchd (per-user agents): where the stand-in keeps what it knows
// about loaded jobs. State lives per user and per home folder, under
// <home>/.local/state/sorvane-launchd/gui-<uid>/<label>/, so launchd stand-ins of
// different homes (test homes, for instance) never meet.
//
// A label is loaded exactly while its supervisor process holds the exclusive flock
// on the job folder's `lock` file; the `status` file describes the job.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sorvane::launchd {

std::string domain_state_dir(const std::string& home);
std::string job_dir(const std::string& home, const std::string& label);

struct JobStatus {
    std::string label;
    std::string program;
    pid_t supervisor = 0;
    pid_t pid = 0;            // the running job; 0 while it is not running
    int last_exit_status = 0; // raw wait status of the last run, as launchd reports it
    int exit_timeout = 10;
};

bool write_job_status(const std::string& dir, const JobStatus& status);
std::optional<JobStatus> read_job_status(const std::string& dir);
void remove_job_status(const std::string& dir);

// The lock that orders a job's status with the signals sent to it: the supervisor
// holds it exclusively while it reaps the job and records that, launchctl holds it
// shared while it reads the status and signals. A job pid read under it is therefore
// never one already reaped (and perhaps given to another process). Waits up to
// `wait` (for ever when negative); returns the descriptor to close, or -1.
int lock_job_status(const std::string& dir, int operation, std::chrono::milliseconds wait);

// Sends the signal to the job's supervisor only while the job is still registered,
// that is while that supervisor lives (a pid of 0 or below is never signalled).
bool signal_supervisor(const std::string& dir, pid_t supervisor, int signal);

// Asks the supervisor of the loaded job in `dir` to stop it and end, as a boot-out
// does, without launchctl: for a job whose launchctl went away with its package.
// False when no supervisor is registered there.
bool stop_registered_job(const std::string& dir);

// Takes the registration lock of a job folder (created when missing); -1 when another
// process holds it. The descriptor is close-on-exec.
int try_lock_registration(const std::string& dir);
// Some process holds the registration lock.
bool is_registered(const std::string& dir);
// Job folders of the home's domain whose label is loaded.
std::vector<std::string> registered_job_dirs(const std::string& home);

} // namespace sorvane::launchd
