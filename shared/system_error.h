// Error descriptions in one form for every part of the system.
#pragma once

#include <string>

namespace sorvane {

// "[Errno 2] No such file or directory: '/path'" — the familiar errno form, with the
// path when one is involved.
std::string errno_message(int error_number, const std::string& path = {});
std::string errno_message(int error_number, const std::string& path, const std::string& other_path);

// errno_message for a failed open() of a file opened with O_NOFOLLOW: a symbolic link
// at the path (ELOOP) is said to be refused.
std::string open_error_message(int error_number, const std::string& path);

} // namespace sorvane
