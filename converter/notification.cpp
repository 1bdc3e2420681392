/*
 * Writes one newline-terminated line to the given stream without flushing it.
 */
#include "converter/notification.h"

namespace sorvane {

void show_notification(std::string_view title, std::string_view message, std::ostream& out) {
    out << "[notification] " << title << ": " << message << '\n';
}

} // namespace sorvane
