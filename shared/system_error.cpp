/*
 * Formats errno values as text; the two-path and open forms extend the one-path form, so the
 * beginning stays the same.
 */
#include "shared/system_error.h"

#include <cerrno>
#include <cstring>

namespace sorvane {

std::string errno_message(int error_number, const std::string& path) {
    std::string text = "[Errno " + std::to_string(error_number) + "] " + std::strerror(error_number);
    if (!path.empty()) {
        text += ": '" + path + "'";
    }
    return text;
}

// The second path follows the quoted first: "...: '/a' -> '/b'". Unlike the first, it is appended
// even when empty.
std::string errno_message(int error_number, const std::string& path, const std::string& other_path) {
    return errno_message(error_number, path) + " -> '" + other_path + "'";
}

std::string open_error_message(int error_number, const std::string& path) {
    std::string text = errno_message(error_number, path);
    if (error_number == ELOOP) {
        text += " (a symbolic link is refused here)";
    }
    return text;
}

} // namespace sorvane
