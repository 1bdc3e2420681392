// The command line of the folder converter: `sorvane-convert [folder]`.
#pragma once

#include "converter/stop_request.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace sorvane::converter {

// Converts the folder named by the first argument, or `default_target` when there is
// none (further arguments are ignored), logs the event block and prints the
// notification and completion lines on `out`. Returns the exit status: 0 when the
// run completes (a missing target included), 1 with the error on `err` when the
// central log cannot be written. When `stop` is requested during the walk, the run
// ends after the entry at hand, logs what it did (the block marked as interrupted),
// prints the same lines and returns `stop->exit_status()` (130 for SIGINT, 143 for
// SIGTERM).
int run_convert_command(const std::vector<std::string>& arguments, const std::string& default_target,
                        std::ostream& out, std::ostream& err, const StopRequest* stop = nullptr);

} // namespace sorvane::converter
