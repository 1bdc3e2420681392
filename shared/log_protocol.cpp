/*
 * Builds log messages that begin with a fixed marker and reads four kinds of them back as events.
 * Names pass through log_name_form into items, SummaryMessages packs the items behind a marker,
 * and parse_helper_event recovers only a count by counting separators. That count is right only
 * because the escaping happens before the joining, so items must come from renamed_item or
 * rename_failed_item. Folder messages carry a path instead, which the parser hands back as a view.
 */
#include "shared/log_protocol.h"

#include "shared/log_format.h"

#include <cstdint>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <utility>

namespace sorvane {
namespace {

// Writers and parser share these bytes, so changing one makes lines already logged under the old
// marker unreadable as events. None is a prefix of another, so the order of the parser's tests
// does not matter.
constexpr std::string_view kFolderMissing = "⚠ MISSING_FOLDER:";
constexpr std::string_view kFolderRestored = "폴더 복구됨:";
constexpr std::string_view kRenamed = "자동 변환 성공:";
constexpr std::string_view kRenameFailed = "자동 변환 실패:";
constexpr std::string_view kArrow = "→";
constexpr std::string_view kSeparator = ", ";

std::vector<std::string> with_items(std::string_view marker, const std::vector<std::string>& items,
                                    size_t max_bytes) {
    SummaryMessages messages =
        marker == kRenamed ? SummaryMessages::renamed(max_bytes) : SummaryMessages::rename_failed(max_bytes);
    for (const std::string& item : items) {
        messages.add(item);
    }
    return messages.take();
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

size_t count_of(std::string_view text, std::string_view part) {
    size_t count = 0;
    // Steps past each match, so matches never overlap; `part` must not be empty, or the search
    // would stay in place.
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The message of a time-stamped line, "[YYYY-MM-DD HH:MM:SS] " cut off; nothing for
// any other line.
std::optional<std::string_view> message_of(std::string_view line) {
    // Each '0' stands for any digit and the other characters must match exactly. Only the shape is
    // checked: a month of 99 passes.
    constexpr std::string_view kPattern = "[0000-00-00 00:00:00] ";
    if (line.size() < kPattern.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < kPattern.size(); ++i) {
        const bool matches = kPattern[i] == '0' ? (line[i] >= '0' && line[i] <= '9') : line[i] == kPattern[i];
        if (!matches) {
            return std::nullopt;
        }
    }
    return line.substr(kPattern.size());
}

// White space (the Unicode property) removed at both ends; bytes that are not UTF-8
// end the trimming.
std::string_view trimmed(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t begin = 0;
    while (begin < length) {
        int32_t next = begin;
        UChar32 c = 0;
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        // Moves only once the character is known to be white space, so the one that stops the loop
        // is kept.
        begin = next;
    }
    int32_t end = length;
    // Bounded by `begin`, so text that is all white space gives an empty view.
    while (end > begin) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(bytes, begin, previous, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        end = previous;
    }
    return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

} // namespace

// The path goes in as given; format_log_line does the escaping when the line is made.
std::string folder_missing_message(std::string_view folder_path) {
    std::string out(kFolderMissing);
    out += ' ';
    out += folder_path;
    return out;
}

std::string folder_restored_message(std::string_view folder_path) {
    std::string out(kFolderRestored);
    out += ' ';
    out += folder_path;
    return out;
}

std::string log_name_form(std::string_view text) {
    return log_safe_text(text, LogEscapes::ListSeparators);
}

std::vector<std::string> renamed_messages(const std::vector<std::string>& items, size_t max_bytes) {
    return with_items(kRenamed, items, max_bytes);
}

SummaryMessages SummaryMessages::renamed(size_t max_bytes) {
    return SummaryMessages(kRenamed, max_bytes);
}

SummaryMessages SummaryMessages::rename_failed(size_t max_bytes) {
    return SummaryMessages(kRenameFailed, max_bytes);
}

void SummaryMessages::add(std::string_view item) {
    // With the 22 bytes of marker and space, a 10-byte item makes 32; a second needs 32 + 2 + 10 =
    // 44, so it joins at a limit of 44 and starts a new message at 43. An item over the limit on
    // its own is still written whole.
    if (!out_.empty() && out_.size() + kSeparator.size() + item.size() > max_bytes_) {
        out_.shrink_to_fit(); // a full message keeps no spare room
        // The exchange leaves `out_` empty for certain, which the next test relies on to write the
        // marker again.
        messages_.push_back(std::exchange(out_, {}));
    }
    if (out_.empty()) {
        out_ = marker_;
        out_ += ' ';
    } else {
        out_ += kSeparator;
    }
    out_ += item;
    ++count_;
}

std::vector<std::string> SummaryMessages::take() {
    if (!out_.empty()) {
        messages_.push_back(std::exchange(out_, {}));
    }
    count_ = 0;
    return std::exchange(messages_, {});
}

std::string renamed_item(std::string_view from, std::string_view to) {
    std::string out = log_name_form(from);
    out += ' ';
    out += kArrow;
    out += ' ';
    out += log_name_form(to);
    return out;
}

std::string rename_failed_item(std::string_view name, std::string_view reason) {
    std::string out = log_name_form(name);
    // A reason such as "a, b" is stored as "a\x2C b", so it does not raise the parser's count.
    out += ": ";
    out += log_name_form(reason);
    return out;
}

// The event's folder is a view into `line`, still in escaped form, so the line's buffer must
// outlive the event.
std::optional<HelperEvent> parse_helper_event(std::string_view line) {
    const auto found = message_of(line);
    if (!found) {
        return std::nullopt;
    }
    const std::string_view message = *found;
    if (message.starts_with(kFolderMissing)) {
        return HelperEvent{HelperEventKind::FolderMissing, trimmed(message.substr(kFolderMissing.size())), 1};
    }
    if (message.starts_with(kFolderRestored)) {
        return HelperEvent{HelperEventKind::FolderRestored, trimmed(message.substr(kFolderRestored.size())),
                           1};
    }
    if (message.starts_with(kRenamed)) {
        const size_t count = count_of(message.substr(kRenamed.size()), kArrow);
        if (count == 0) {
            return std::nullopt;
        }
        return HelperEvent{HelperEventKind::Renamed, {}, count};
    }
    // A line about the initial pass that reports a success is not a failure.
    if (message.starts_with(kRenameFailed) &&
        !(contains(message, "초기 NFC 변환") && contains(message, "성공"))) {
        // Items outnumber separators by one: "a: x, b: y" holds one separator and counts 2.
        const size_t count = count_of(message.substr(kRenameFailed.size()), kSeparator) + 1;
        return HelperEvent{HelperEventKind::RenameFailed, {}, count};
    }
    return std::nullopt;
}

std::string repository_skipped_message(std::string_view folder_path) {
    // Starts with none of the parser's markers, so this line yields no event.
    std::string out("저장소 폴더는 건너뜀: ");
    out += folder_path;
    return out;
}

} // namespace sorvane
