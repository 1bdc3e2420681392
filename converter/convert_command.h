// The command line of the folder converter: `sorvane-convert [folder]`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sorvane {

// Converts the folder named by the first argument, or `default_target` when there is
// none (further arguments are ignored), logs the event block and prints the
// notification and completion lines on `out`. Returns the exit status: 0 when the
// run completes (a missing target included), 1 with the error on `err` when the
// central log cannot be written.
int run_convert_command(const std::vector<std::string>& arguments, const std::string& default_target,
                        std::ostream& out, std::ostream& err);

} // namespace sorvane
