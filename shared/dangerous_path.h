// Where watched folders and manual conversions must never go: system roots, the
// user's Library, the inside of /Applications, application bundles and the mount-point
// root. Used when a folder is added and before a manual conversion, by the window and
// by sorvane-convert alike.
#pragma once

#include <string>

namespace sorvane {

struct PathVerdict {
    bool refused = false;
    std::string reason; // Korean, empty when the path is accepted
};

// A leading "~" (alone or followed by "/") replaced by `home`.
std::string expand_home(const std::string& path, const std::string& home);

// Tests the path after "~" expansion, made absolute with every symbolic link resolved.
// `home` is the user's home folder (its Library is refused).
PathVerdict is_dangerous_path(const std::string& path, const std::string& home);

} // namespace sorvane
