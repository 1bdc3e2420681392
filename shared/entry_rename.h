// Renaming one directory entry to another name in the same folder without ever
// replacing an existing entry.
#pragma once

#include <string>

namespace sorvane {

// True when something other than the source itself exists at the target (following
// symbolic links). Same device and file number means the same object: a file system
// that ignores normalisation finds the source under its NFC name. When the
// comparison cannot be made (the source vanished), that counts as a clash.
bool has_real_name_collision(const std::string& source, const std::string& target);

enum class RenameOutcome {
    Renamed,
    TargetExists, // another entry holds the target name: nothing was changed
    Failed,       // `error` describes why
};

// Renames the entry itself (a symbolic link is renamed, not its target). The target is
// never replaced: the kernel refuses atomically when it exists. Only when the target
// resolves to the source itself (a normalisation-insensitive file system) is the
// plain rename used.
RenameOutcome rename_entry_no_replace(const std::string& source, const std::string& target, std::string* error);

// The same rule for two names in one open directory, so that trees deeper than the
// path limit can be handled. The kernel's refusal is tried first; only when the
// target exists is it compared with the source. On failure `error_number` holds the
// errno; callers word the message with the paths they show.
RenameOutcome rename_entry_no_replace_at(int directory_fd, const char* name, const char* new_name,
                                         int* error_number);

} // namespace sorvane
