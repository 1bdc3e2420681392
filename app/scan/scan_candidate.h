// One name the NFD scan reports: where it is, whether it is a folder, whether it is
// hidden or an office lock file, and, for a name that is not UTF-8, how it reads as
// Korean Windows' code page.
#pragma once

#include <string>

namespace sorvane {

enum class ScanCategory { Normal, Hidden, OfficeTemp };

struct ScanCandidate {
    std::string path;
    std::string name;
    bool is_directory = false;
    ScanCategory category = ScanCategory::Normal;
    // For a name that is not UTF-8: its UTF-8 NFC reading as CP949, empty when it has none.
    std::string cp949_name{};
};

} // namespace sorvane
