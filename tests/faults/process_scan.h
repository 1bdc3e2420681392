// What the programs started for a test home leave running, read from /proc.
#pragma once

#include <string>
#include <vector>

namespace sorvane::test {

// Live processes other than this one whose environment holds HOME=<home>.
std::vector<int> processes_of_home(const std::string& home);

// The moment a process started, in seconds since the machine booted; negative when
// the process is gone.
double process_start_seconds(int pid);

} // namespace sorvane::test
