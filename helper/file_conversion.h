// What became of one entry the helper tried to rename to its NFC name. Decisions are
// taken on the outcome; the reason text for the central log is made from it where the
// failure is logged.
#pragma once

#include <string>

namespace sorvane {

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

// The reason as the central log shows it; empty for a rename.
std::string failure_reason(const ConversionResult& result);

} // namespace sorvane
