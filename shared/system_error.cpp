#include "shared/system_error.h"

#include <cstring>

namespace sorvane {

std::string errno_message(int error_number, const std::string& path) {
    std::string text = "[Errno " + std::to_string(error_number) + "] " + std::strerror(error_number);
    if (!path.empty()) {
        text += ": '" + path + "'";
    }
    return text;
}

std::string errno_message(int error_number, const std::string& path, const std::string& other_path) {
    return errno_message(error_number, path) + " -> '" + other_path + "'";
}

} // namespace sorvane
