// Stand-in for macOS launchd (per-user agents): the supervisor process that keeps one
// loaded job. It outlives the launchctl run that loaded the job, starts the program
// as the property list says (RunAtLoad, KeepAlive, ThrottleInterval, output paths,
// working directory, environment) and stops it when the job is booted out.
#pragma once

#include "platform/launchd/job_definition.h"

#include <string>

namespace sorvane::launchd {

// Starts the supervisor of `job` in a session of its own. `lock_fd` is the held
// registration lock of `dir` (see job_registry.h); the supervisor keeps it for as
// long as the job is loaded. Returns once the supervisor has registered the job and,
// with RunAtLoad, started it; false with `error` set when it could not start.
bool start_supervisor(const JobDefinition& job, const std::string& dir, const std::string& home, int lock_fd,
                      std::string* error);

} // namespace sorvane::launchd
