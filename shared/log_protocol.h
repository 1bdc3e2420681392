// The lines of the central log that the helper writes for the application to act on:
// a watched folder gone missing, entries renamed, renames failed. The helper makes
// them with the writer functions and the application reads them with the one parser,
// so both sides share the markers from here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

enum class HelperEventKind { FolderMissing, Renamed, RenameFailed };

// One such line as the application reads it.
struct HelperEvent {
    HelperEventKind kind = HelperEventKind::Renamed;
    // FolderMissing: the folder's path, white space trimmed at both ends.
    std::string_view folder;
    // Renamed: the renamed entries (one "→" each); RenameFailed: the failed entries.
    size_t count = 0;

    bool operator==(const HelperEvent&) const = default;
};

// The messages (the log writer adds the time stamp). The item lists are joined with
// ", ".
std::string folder_missing_message(std::string_view folder_path);
std::string renamed_message(const std::vector<std::string>& items);
std::string rename_failed_message(const std::vector<std::string>& items);
// One item of each list: "<from> → <to>" and "<name>: <reason>".
std::string renamed_item(std::string_view from, std::string_view to);
std::string rename_failed_item(std::string_view name, std::string_view reason);

// The event a central-log line carries; nothing for every other line. A marker counts
// only at the start of a time-stamped line's message, where the helper writes it, so
// one inside a file name or on a line without the writers' stamp is only text. A
// success line that names no renamed entry carries no event.
std::optional<HelperEvent> parse_helper_event(std::string_view line);

// The helper leaves a version-control work tree alone: "저장소 폴더는 건너뜀: {folder}".
std::string repository_skipped_message(std::string_view folder_path);

} // namespace sorvane
