// The read-only NFD scan: which names in a file or folder tree would break on Windows.
// Its rules are its own: hidden entries, office lock files and the contents of hidden
// folders are counted and listed, although the converter leaves them alone. Which
// names are at risk is the converter's own test, so the report lists exactly what a
// conversion renames.
#pragma once

#include "app/scan/nfd_scan_result.h"
#include "app/scan/scan_sink.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// "~$" names are office lock files, "." names hidden, everything else normal.
ScanCategory categorize_name(std::string_view name);

// Where a name goes in the report, nothing when it is not reported: a name that is not
// UTF-8 is a category of its own; a UTF-8 name is at risk when the converter would
// rename it (its NFC form differs, whatever its script), and safe when it holds Hangul
// (syllables, jamo of every block, compatibility and halfwidth jamo) and is not at risk.
std::optional<ScanVerdict> scan_verdict(std::string_view name);

// The walk: top-down, depth first, in listing order, a folder's subfolders before its
// files. Every folder is opened relative to its parent without following links, so
// links to folders are counted but never entered, and a folder swapped for something
// else after it was looked at is left alone. ".app" folders are neither counted nor
// entered; a version-control work tree (a folder holding repository metadata) is
// neither counted nor entered but counted as skipped, also when it is the target;
// folders that cannot be listed are skipped. A single regular file is scanned alone.
// `stop` is looked at between two folders; `progress` gets the entries counted so far
// and the folder being listed, after the first folder and then at most once per
// `progress_interval`.
struct ScanOptions {
    const std::atomic<bool>* stop = nullptr;
    std::function<void(std::size_t examined, const std::string& folder)> progress{};
    std::chrono::milliseconds progress_interval{100};
};

// Hands every reported name to `sink` as it is found; the counts at the end. Nothing
// when the target is neither a folder nor a regular file.
std::optional<ScanCounts> scan_nfd_names(const std::string& target_path, ScanSink& sink,
                                         const ScanOptions& options = {});

// The same scan with every reported name kept, for the window's report.
std::optional<NfdScanResult> scan_nfd_names(const std::string& target_path, const ScanOptions& options = {});

} // namespace sorvane
