// The recursive folder converter: renames, in one depth-first pass, every entry of a
// folder tree whose name is not in NFC. A directory is renamed before it is entered,
// so its line precedes the lines of its contents.
#pragma once

// has_real_name_collision (the collision rule) lives with the no-replace rename.
#include "shared/entry_rename.h"

#include "converter/result_lines.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

namespace sorvane::converter {

// A directory's identity: device and file number, so that two volumes inside one tree
// whose roots share a file number are still told apart.
struct DirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryIdentity&) const = default;
};

struct DirectoryIdentityHash {
    size_t operator()(const DirectoryIdentity& id) const noexcept {
        return static_cast<size_t>(id.inode ^ (id.device * 0x9E3779B97F4A7C15ULL));
    }
};

// The directories already walked in one run (a directory can be reached twice, for
// example through a bind mount); shared by every level of the walk.
using VisitedDirectories = std::unordered_set<DirectoryIdentity, DirectoryIdentityHash>;

// What one run of the converter did: its result lines and counts.
struct RunResult {
    ResultLines converted_files;
    ResultLines failed_files;
    bool interrupted = false; // the run stopped on request before the end of the tree
    // Legacy (CP949) names left as they are because the run was not asked to convert them.
    std::size_t legacy_names_seen = 0;
    // Version-control work trees left alone as a whole (their names are the repository's).
    std::size_t repositories_skipped = 0;
    // Folders of the tree that could not be listed (each also a central-log line, but in
    // a dry run).
    std::size_t listing_failures = 0;

    // Whether the run is worth an event block: it renamed, failed or left a repository alone.
    bool has_events() const {
        return !converted_files.empty() || !failed_files.empty() || repositories_skipped != 0;
    }
};

// One step of a run as it happens, for a caller that shows the run entry by entry.
struct ConversionEvent {
    enum class Kind {
        Renamed,           // renamed, or in a dry run would be
        TargetExists,      // another entry holds the new name: left as it is
        Failed,            // the rename failed (or would): `error` says why
        RepositorySkipped, // a work tree, left alone with everything below it
        ListingFailed,     // a folder that could not be listed: `error` says why
    };
    Kind kind = Kind::Renamed;
    bool directory = false;
    // The entry's path as the run reaches it (folders above it under the names the run
    // gave them) and, for the first three kinds, its path after the rename.
    std::string_view path;
    std::string_view new_path;
    std::string_view error;
};

// How far a run has come: entries looked at (the skipped ones included), renames made
// and failed so far, and the folder being examined.
struct ConversionProgress {
    std::size_t examined = 0;
    std::size_t renamed = 0;
    std::size_t failed = 0;
    std::string folder;
};

// What a caller can ask of a run besides the folder.
struct ConversionOptions {
    // Looked at between two entries (a relaxed load, cheap enough for every entry):
    // once it holds true the run stops there. Whatever was renamed stays renamed and
    // is in the result, which says that it was interrupted. May be set from another
    // thread or from a signal handler.
    const std::atomic<bool>* stop = nullptr;
    // Called on the run's thread after the first entry and then at most once per
    // `progress_interval`, so a caller on another thread is not flooded.
    std::function<void(const ConversionProgress&)> progress{};
    std::chrono::milliseconds progress_interval{100};
    // Also rename legacy names (not UTF-8, read as CP949 with Hangul: what Korean
    // Windows writes) to their UTF-8 NFC form, with the same no-replace rule.
    bool from_cp949 = false;
    // Walk and decide exactly as a conversion, but rename nothing and write no log: each
    // rename is foreseen against the names on disk and the names this run would already
    // have made (see foresee_rename_at). The result holds the lines the run would give.
    bool dry_run = false;
    // Told of every event of the run in walk order, on the run's thread.
    std::function<void(const ConversionEvent&)> on_event{};
};

// Converts every entry below `directory` (never the directory itself), appending to
// `result` in walk order. Left alone: hidden names, "~$" names, ".py"/".pyc" names
// (directories among them are not entered), symbolic links (never renamed or
// followed), ".app" directories and version-control work trees (a folder holding
// repository metadata, the folder given included) with their contents, and names that are not valid
// UTF-8 (but legacy names, when `options.from_cp949` asks for them). A rename never replaces another entry. A
// directory that cannot be listed adds one central-log line and no result line. Throws LogWriteError when
// that log line cannot be written; the renames made so far stay made.
void convert_to_nfc(const std::string& directory, RunResult& result, VisitedDirectories& visited,
                    const ConversionOptions& options = {});
RunResult convert_to_nfc(const std::string& directory, const ConversionOptions& options = {});

} // namespace sorvane::converter
