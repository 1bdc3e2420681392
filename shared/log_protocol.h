// The lines of the central log that the helper writes for the application to act on:
// a watched folder gone missing or back again, entries renamed, renames failed. The
// helper makes them with the writer functions and the application reads them with the
// one parser, so both sides share the markers from here.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

enum class HelperEventKind { FolderMissing, FolderRestored, Renamed, RenameFailed };

// One such line as the application reads it.
struct HelperEvent {
    HelperEventKind kind = HelperEventKind::Renamed;
    // FolderMissing, FolderRestored: the folder's path, white space trimmed at both ends.
    std::string_view folder;
    // Renamed: the renamed entries (one "→" each); RenameFailed: the failed entries
    // (one more than the ", " between them). Names in the lines are in the log's name
    // form, so neither separator inside a name is counted.
    size_t count = 0;

    bool operator==(const HelperEvent&) const = default;
};

// The messages (the log writer adds the time stamp).
std::string folder_missing_message(std::string_view folder_path);
std::string folder_restored_message(std::string_view folder_path);

// A name or reason in the log's name form: escaped as every message is, and "→" and
// ", " escaped too, so that it cannot hold the separators of an item list.
// log_text_unescaped gives the original back.
std::string log_name_form(std::string_view text);
// One item of each list, in the log's form: "<from> → <to>" and "<name>: <reason>".
std::string renamed_item(std::string_view from, std::string_view to);
std::string rename_failed_item(std::string_view name, std::string_view reason);

// Bound on the bytes of one summary message: a message is written as one line, and
// the size cap keeps whole lines, so no batch may make a line near the cap.
inline constexpr size_t kSummaryMessageBytes = 64 * 1024;
// The summary lines for a list of items, each item in one of them, in order, joined
// with ", ". Each message holds as many items as fit in `max_bytes` (at least one),
// so a batch of any size becomes several complete marker lines whose counts add up.
// The messages are in the log's form: write them with format_log_form_line.
std::vector<std::string> renamed_messages(const std::vector<std::string>& items,
                                          size_t max_bytes = kSummaryMessageBytes);
// The same messages gathered one item at a time: a batch of any size is held as its
// messages, never as a list of separate items.
class SummaryMessages {
public:
    static SummaryMessages renamed(size_t max_bytes = kSummaryMessageBytes);
    static SummaryMessages rename_failed(size_t max_bytes = kSummaryMessageBytes);
    void add(std::string_view item);
    size_t count() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The messages so far; the gathering starts again empty.
    std::vector<std::string> take();

private:
    SummaryMessages(std::string_view marker, size_t max_bytes) : marker_(marker), max_bytes_(max_bytes) {}

    std::string_view marker_;
    size_t max_bytes_;
    size_t count_ = 0;
    std::vector<std::string> messages_;
    std::string out_;
};

// The event a central-log line carries; nothing for every other line. A marker counts
// only at the start of a time-stamped line's message, where the helper writes it, so
// one inside a file name or on a line without the writers' stamp is only text. A
// success line that names no renamed entry carries no event.
std::optional<HelperEvent> parse_helper_event(std::string_view line);

// The helper leaves a version-control work tree alone: "저장소 폴더는 건너뜀: {folder}".
std::string repository_skipped_message(std::string_view folder_path);

} // namespace sorvane
