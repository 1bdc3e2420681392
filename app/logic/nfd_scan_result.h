// What the NFD scan found in one file or folder tree: the counts and the names with
// Hangul, split into those already NFC and those at risk.
#pragma once

#include "app/logic/scan_candidate.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sorvane {

struct NfdScanResult {
    std::string target_path;
    std::size_t total = 0;
    std::size_t hidden = 0;
    std::size_t office_temp = 0;
    std::size_t hangul = 0;             // names that pass the Hangul test
    std::vector<ScanCandidate> safe;    // already NFC
    std::vector<ScanCandidate> at_risk; // wholly or partly decomposed
    bool interrupted = false;           // stopped on request before the end of the tree
};

} // namespace sorvane
