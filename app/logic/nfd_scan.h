// The read-only NFD scan: which names in a file or folder tree would break on Windows.
// Its rules are its own: hidden entries, office lock files and the contents of hidden
// folders are counted and listed, although the converter leaves them alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

enum class ScanCategory { Normal, Hidden, OfficeTemp };

struct ScanCandidate {
    std::string path;
    std::string name;
    bool is_directory = false;
    ScanCategory category = ScanCategory::Normal;
};

struct NfdScanResult {
    std::string target_path;
    std::size_t total = 0;
    std::size_t hidden = 0;
    std::size_t office_temp = 0;
    std::size_t hangul = 0;             // names that pass the Hangul test
    std::vector<ScanCandidate> safe;    // already NFC
    std::vector<ScanCandidate> at_risk; // wholly or partly decomposed
};

// "~$" names are office lock files, "." names hidden, everything else normal.
ScanCategory categorize_name(std::string_view name);

// The scan's Hangul test: the name's NFC and NFD forms differ. Any precomposed
// syllable or conjoining jamo passes, and so does any other character with a canonical
// decomposition (an accented Latin letter); ASCII, compatibility jamo alone and
// ideographs do not.
bool has_combining(std::string_view name);

// Scans a folder tree (top-down, depth first, in listing order; links to folders are
// not followed, ".app" folders are neither counted nor entered, folders that cannot
// be listed are skipped) or a single regular file. Nothing when the target is neither.
std::optional<NfdScanResult> scan_nfd_names(const std::string& target_path);

} // namespace sorvane
