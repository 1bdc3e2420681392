// What the helper remembers of single entries between the passes of all its folder
// threads, by entry path: the size last seen (the stability test), the clash or
// failed-rename line last written with the entry and its target as they were then
// (said again only when something changed), and new entries whose outcome is still to
// be reported. One lock guards all of it; it is a leaf (nothing else is locked under it).
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>

namespace sorvane {

// An entry's status as it was when a line about it was written; `exists` false when
// there was nothing at the name.
struct EntryStamp {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t mtime_ns = 0;
    int64_t ctime_ns = 0;
    int64_t size = 0;
    bool operator==(const EntryStamp&) const = default;
};

// A clash or failed-rename line with the entry and its target as they were.
struct AttemptNote {
    std::string line;
    EntryStamp entry;
    EntryStamp target;
    bool operator==(const AttemptNote&) const = default;
};

class EntryMemory {
public:
    // Records `size` as the size of `path`; returns the size recorded before, if any.
    std::optional<int64_t> exchange_size(const std::string& path, int64_t size);
    // Whether `note` is to be written for `path`: at the first attempt, and again only
    // when the line, the entry or its target changed since it was last written.
    bool note_attempt(const std::string& path, AttemptNote note);
    // What is kept below the entry at `path`, renamed to `new_path`, follows it.
    void follow_rename(const std::string& path, const std::string& new_path);
    // Whether a poll reports its outcome for the entry at `path`: when it is new or its
    // report is still awaited. One still being written keeps its report awaited.
    bool take_report(const std::string& path, bool is_new, bool still_writing);
    // Whether anything is kept for the entry at `path` (what forget_not_met may drop).
    bool keeps_state_for(const std::string& path);
    // Drops what is kept for entries below `folder_path` that the pass just over did
    // not meet: they are gone (or renamed, and kept under their new path).
    void forget_not_met(const std::string& folder_path, const std::unordered_set<std::string>& met);

private:
    std::mutex lock_; // guards the members below
    std::map<std::string, int64_t> last_sizes_;
    std::map<std::string, AttemptNote> attempt_notes_;
    // New entries that were still being written when first seen: their outcome is
    // reported at the first poll that settles it, as if they were still new.
    std::set<std::string> awaiting_report_;
};

} // namespace sorvane
