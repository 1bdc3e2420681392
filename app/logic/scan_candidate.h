// One name the NFD scan reports: where it is, whether it is a folder, and whether it
// is hidden or an office lock file.
#pragma once

#include <string>

namespace sorvane {

enum class ScanCategory { Normal, Hidden, OfficeTemp };

struct ScanCandidate {
    std::string path;
    std::string name;
    bool is_directory = false;
    ScanCategory category = ScanCategory::Normal;
};

} // namespace sorvane
