// The converter's notification: one printed line, nothing else. The application
// shows its own notifications; this is what the command line reports.
#pragma once

#include <iostream>
#include <string_view>

namespace sorvane {

// Prints "[notification] {title}: {message}".
void show_notification(std::string_view title, std::string_view message, std::ostream& out = std::cout);

} // namespace sorvane
