// The helper program: start-up lines, the checker, the one-second main loop with the
// periodic bundle check, and the ways it ends (always with status 0).
#pragma once

#include <ostream>
#include <string>

namespace sorvane {

// Runs until an interrupt or termination request arrives. `executable` is the path of
// the running program as it was started.
int run_helper(const std::string& home, const std::string& executable, std::ostream& out);

} // namespace sorvane
