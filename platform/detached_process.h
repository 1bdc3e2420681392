// Starting a helper command that runs on its own: the caller neither waits for it nor
// reads its output, and it never becomes a zombie of the application.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorvane {

// The program's path: `name` itself when it holds a "/", otherwise the first
// executable of that name on the search PATH; empty when there is none.
std::string find_program(const std::string& name);

// Starts the program with the arguments, standard input, output and error on the null
// device. Nothing on success, otherwise why it could not be started.
std::optional<std::string> start_detached(const std::string& program,
                                          const std::vector<std::string>& arguments);

} // namespace sorvane
