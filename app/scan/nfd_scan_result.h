// What the NFD scan found in one file or folder tree: the counts, and for the window
// the names themselves, split into those already NFC, those at risk and those that are
// not UTF-8.
#pragma once

#include "app/scan/scan_candidate.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sorvane {

// The counts of one scan, all a report needs besides the names.
struct ScanCounts {
    std::string target_path;
    std::size_t total = 0;
    std::size_t hidden = 0;
    std::size_t office_temp = 0;
    std::size_t hangul = 0;        // UTF-8 names holding a character of the Hangul blocks
    std::size_t safe_count = 0;    // of those, the ones the converter leaves as they are
    std::size_t at_risk_count = 0; // UTF-8 names the converter renames, whatever their script
    std::size_t not_utf8_count = 0;
    std::size_t cp949_count = 0;          // of those, the ones that read as CP949 with Hangul
    std::size_t repositories_skipped = 0; // work trees left alone, the target itself included
    bool interrupted = false;             // stopped on request before the end of the tree

    // Hangul names at risk; the rest of at_risk_count holds no Hangul.
    std::size_t hangul_at_risk() const { return hangul - safe_count; }
    // Everything a conversion would have to touch, the names that are not UTF-8 included.
    std::size_t all_at_risk() const { return at_risk_count + not_utf8_count; }
};

struct NfdScanResult : ScanCounts {
    std::vector<ScanCandidate> safe;     // Hangul names already NFC
    std::vector<ScanCandidate> at_risk;  // wholly or partly decomposed
    std::vector<ScanCandidate> not_utf8; // names that are not valid UTF-8
};

} // namespace sorvane
