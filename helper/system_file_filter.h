// The helper's filter of names it never records or renames: Finder and log files,
// script sources, hidden names and office lock files.
#pragma once

#include <string_view>

namespace sorvane {

bool is_system_file(std::string_view name);

} // namespace sorvane
