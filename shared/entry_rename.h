// Renaming one directory entry to another name in the same folder without ever
// replacing an existing entry.
#pragma once

#include <string>

namespace sorvane {

// True when something other than the source's own entry exists at the target. A file
// system that ignores normalisation finds the source under its NFC name: the same
// entry, no clash. Another entry that leads to the same object (a hard link, a
// symbolic link to the source) is a clash like any other. When the comparison cannot
// be made (the source vanished, the folder cannot be read), that counts as a clash.
bool has_real_name_collision(const std::string& source, const std::string& target);

enum class RenameOutcome {
    Renamed,
    TargetExists, // another entry holds the target name: nothing was changed
    Failed,       // `error` describes why
};

// Renames the entry itself (a symbolic link is renamed, not its target). The target is
// never replaced: the kernel refuses atomically when it exists. Only when both names
// are one directory entry (a normalisation-insensitive file system) is the plain
// rename used, and it counts as done only once the folder no longer lists the old
// name.
RenameOutcome rename_entry_no_replace(const std::string& source, const std::string& target,
                                      std::string* error);

// The same rule for two names in one open directory, so that trees deeper than the
// path limit can be handled. The kernel's refusal is tried first; only when the
// target exists is it compared with the source. On failure `error_number` holds the
// errno; callers word the message with the paths they show.
RenameOutcome rename_entry_no_replace_at(int directory_fd, const char* name, const char* new_name,
                                         int* error_number);

// What rename_entry_no_replace_at would do now, without renaming anything: Renamed when
// the new name is free (or only another spelling of the entry itself), TargetExists when
// another entry holds it, Failed (with the errno) when the entry is gone or the folder
// may not be written. Failures only the attempt itself meets (an immutable entry, a
// full disk) are not foreseen.
RenameOutcome foresee_rename_at(int directory_fd, const char* name, const char* new_name, int* error_number);

} // namespace sorvane
