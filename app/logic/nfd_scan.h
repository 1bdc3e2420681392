// The read-only NFD scan: which names in a file or folder tree would break on Windows.
// Its rules are its own: hidden entries, office lock files and the contents of hidden
// folders are counted and listed, although the converter leaves them alone.
#pragma once

#include "app/logic/nfd_scan_result.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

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
// `stop` is looked at between two folders; `progress` gets the entries counted so far
// and the folder being listed, after the first folder and then at most once per
// `progress_interval`.
struct ScanOptions {
    const std::atomic<bool>* stop = nullptr;
    std::function<void(std::size_t examined, const std::string& folder)> progress{};
    std::chrono::milliseconds progress_interval{100};
};
std::optional<NfdScanResult> scan_nfd_names(const std::string& target_path, const ScanOptions& options = {});

} // namespace sorvane
