/*
 * Turns single log lines into announcements for the user. A line must first show the time stamp,
 * then its message is matched against markers at its very start; the marker decides the title, the
 * kind and how the affected items are counted. Lines that match nothing yield no announcement. The
 * texts are handled as views into the caller's line, and only the finished announcement owns its
 * strings.
 */
#include "app/notify/log_announcements.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace sorvane {
namespace {

constexpr std::string_view kMissingFolder = "⚠ MISSING_FOLDER:";
constexpr std::string_view kRenamed = "자동 변환 성공:";
constexpr std::string_view kFailed = "자동 변환 실패:";
constexpr std::string_view kArrow = "→";

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The message of a time-stamped line, "[YYYY-MM-DD HH:MM:SS] " cut off; nothing for
// any other line. The writers put a marker right at the start of the message, so one
// anywhere else (inside a file name, on a continuation line) is only text.
std::optional<std::string_view> message_of(std::string_view line) {
    // A '0' stands for any digit and every other character must match exactly, including the
    // closing space. Only the shape is tested, not the range, so a month of 99 would pass. A line
    // of just these 22 characters gives an empty message.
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

// The caller must have checked that the message starts with the marker; this only cuts off its
// length.
std::string_view after_marker(std::string_view message, std::string_view marker) {
    return message.substr(marker.size());
}

// Counts matches that do not overlap. The part must not be empty, because the search advances by
// its size.
size_t count_of(std::string_view text, std::string_view part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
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
        // ICU sets c negative for an ill-formed sequence, which ends the loop. begin moves only
        // past whole white-space characters.
        U8_NEXT(bytes, next, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        begin = next;
    }
    int32_t end = length;
    // Stops at begin, so a text of nothing but white space comes out empty.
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

Announcement missing_folder(std::string_view log_message) {
    const std::string_view path = trimmed(after_marker(log_message, kMissingFolder));
    std::string message = "\"" + folder_display_name(path) + "\"";
    message += "를 찾을 수 없습니다.\n이름이 바뀌었거나 이동됐을 수 있어요. 앱에서 재등록해주세요.";
    // Shown for 7000 ms, against 4000 for the conversion notices.
    return {"자동 변환 폴더가 사라졌습니다", std::move(message), NotificationKind::Warning, 7000, true};
}

} // namespace

NotificationKind notification_kind_from_text(std::string_view text) {
    if (text == "warning") {
        return NotificationKind::Warning;
    }
    if (text == "error") {
        return NotificationKind::Error;
    }
    // Any other text, including an empty or differently capitalised one, counts as Info.
    return NotificationKind::Info;
}

// "/a/b/" gives "b", and a path without a slash gives itself. For "/" nothing is left after
// stripping, so the path is returned unchanged.
std::string folder_display_name(std::string_view path) {
    std::string_view stripped = path;
    while (!stripped.empty() && stripped.back() == '/') {
        stripped.remove_suffix(1);
    }
    const size_t slash = stripped.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? stripped : stripped.substr(slash + 1);
    return std::string(name.empty() ? path : name);
}

std::optional<Announcement> announcement_for_log_line(std::string_view line) {
    const auto found = message_of(line);
    if (!found) {
        return std::nullopt;
    }
    const std::string_view message = *found;
    if (message.starts_with(kMissingFolder)) {
        return missing_folder(message);
    }
    if (message.starts_with(kRenamed)) {
        // Each arrow stands for one rename, so "a → b, c → d" counts 2. Without an arrow there is
        // nothing to announce.
        const size_t count = count_of(after_marker(message, kRenamed), kArrow);
        if (count == 0) {
            return std::nullopt;
        }
        return Announcement{"소르바네 변환 완료", std::to_string(count) + "개 파일 이름을 변환했습니다.",
                            NotificationKind::Info, 4000, false};
    }
    // A line about the initial pass that reports a success is not a failure notice.
    if (message.starts_with(kFailed) && !(contains(message, "초기 NFC 변환") && contains(message, "성공"))) {
        // Counts separators and adds one: two commas mean 3 files, and none means 1.
        const size_t count = count_of(after_marker(message, kFailed), ",") + 1;
        return Announcement{"소르바네 변환 실패",
                            std::to_string(count) + "개 파일 변환 실패 — 로그에서 확인하세요.",
                            NotificationKind::Warning, 4000, false};
    }
    return std::nullopt;
}

} // namespace sorvane
