// Where the NFD scan hands each name it reports, as it finds it: the window's result
// keeps them, the terminal's reports write them out, so no walk holds a whole tree.
#pragma once

#include "app/scan/scan_candidate.h"

#include <string_view>

namespace sorvane {

enum class ScanVerdict { Safe, AtRisk, NotUtf8 };

// Valid only during the call that hands it over.
struct ScanItem {
    ScanVerdict verdict;
    std::string_view path;
    std::string_view name;
    bool is_directory;
    ScanCategory category;
    std::string_view cp949_name; // for NotUtf8: the CP949 reading, empty when there is none
};

class ScanSink {
public:
    virtual ~ScanSink() = default;
    virtual void found(const ScanItem& item) = 0;
};

} // namespace sorvane
