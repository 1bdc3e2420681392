// Top-down walks of a watched folder along the route the helper's snapshot takes:
// folders whose names end in ".app" are not entered, nor are symbolic links to
// folders, and version-control work trees are left out altogether. Used when a folder
// is added: the access warm-up and the count of names that are not NFC.
#pragma once

#include "app/scan/folder_listing.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sorvane {

// Returns false to end the walk.
using FolderVisitor = std::function<bool(FolderListing&)>;
// Called with the folder and the errno of a listing that failed; returns false to end
// the walk, true to skip that folder and go on.
using ListingErrorHandler = std::function<bool(const std::string& path, int error)>;

// Depth-first and top-down, without recursion, so that deep trees cannot exhaust the
// stack; entries in listing order. A work tree (shared/repository_rules.h) is never
// listed nor entered: as the root, nothing is visited; below it, it is missing from
// its parent's listing.
void walk_top_down(const std::string& root, const FolderVisitor& visit, const ListingErrorHandler& on_error);

// True when the name ends in ".app" (an application bundle).
bool is_bundle_name(const std::string& name);

enum class WarmUpEnd { Completed, TimeLimit, AccessRefused };

// Lists every folder once, ending early after `limit` (tested between folders) or at
// the first folder whose listing is refused for lack of permission.
WarmUpEnd warm_up_folder_access(const std::string& folder, std::chrono::steady_clock::duration limit);

// Full paths of the entries whose names are not NFC, leaving out hidden entries, Office
// lock files ("~$...") and the names ".DS_Store" and "nfc_conversion_log.txt". Hidden
// folders are still entered. Folders that cannot be listed are skipped.
std::vector<std::string> find_non_nfc_entries(const std::string& folder);
// How many entries find_non_nfc_entries would return, without keeping their paths;
// nothing when `stop` was set before the walk ended (tested between folders).
std::optional<std::size_t> count_non_nfc_entries(const std::string& folder, const std::atomic<bool>& stop);

} // namespace sorvane
