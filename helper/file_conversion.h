// One entry's way to its NFC name and what became of it. Decisions are taken on the
// outcome; the reason text for the central log is made from it where the failure is
// logged.
#pragma once

#include <optional>
#include <string>

namespace sorvane {

class EntryMemory;
class HelperLog;

// The initial pass renames an entry only when it was last modified at least this many
// seconds ago: a file written just before the helper started may still be part of the
// copy in progress, and the polls that follow take it up. The log shows the value
// ("5.0s 이내").
inline constexpr double kInitialPassMinAge = 5.0;
// A poll renames an entry once it is at least this many seconds old and its size did
// not change since an earlier look: a file being written is left alone until it has
// settled. With the default interval of one second a new file is renamed about three
// seconds after it was last written.
inline constexpr double kStableMinAge = 1.5;

enum class ConversionOutcome {
    Renamed,
    Missing,          // no entry at the name (or the directory could not be opened)
    StatusUnreadable, // the entry's status could not be read
    RecentlyModified, // modified within the initial pass's minimum age
    StillWriting,     // its size changed since the last look, or it is too young
    AlreadyNfc,       // the name is NFC already
    NameTaken,        // another entry holds the NFC name; nothing is replaced
    RenameFailed,     // the system refused the rename
};

struct ConversionResult {
    ConversionOutcome outcome = ConversionOutcome::Renamed;
    // Renamed: the new name; NameTaken: the NFC name that is taken.
    std::string nfc_name;
    // RecentlyModified: the minimum age in seconds.
    double min_age = 0;
    // RenameFailed: the system's description of the error.
    std::string system_error;

    bool success() const { return outcome == ConversionOutcome::Renamed; }
};

// How settled an entry must be before it is renamed: with `initial_min_age`, its age
// alone decides (the initial pass); otherwise, when `require_stable`, the stability
// test (kStableMinAge and an unchanged size, kept in the entry memory).
struct SettleRule {
    bool require_stable = true;
    std::optional<double> initial_min_age;
};

// The entry `filename` of the directory open at `directory_fd` (whose path is
// `directory`), renamed to its NFC name without replacing anything. A clash or a
// failed rename is logged when note_attempt says so; what the memory keeps for the
// entry follows a rename.
ConversionResult convert_entry(int directory_fd, const std::string& directory, const std::string& filename,
                               const SettleRule& rule, EntryMemory& memory, HelperLog& log);

// The reason as the central log shows it; empty for a rename.
std::string failure_reason(const ConversionResult& result);

} // namespace sorvane
