/*
 * Turns a helper event into what the application should do about it: show a banner, look at the
 * folder list again, both or neither. A raw line is parsed first and then takes the same path as
 * an event handed in directly, so one line and a summed batch get the same wording. Nothing is
 * kept between calls.
 */
#include "app/central_log/log_announcements.h"

#include "shared/log_protocol.h"

namespace sorvane {
namespace {

Announcement missing_folder(std::string_view path) {
    std::string message = "\"" + folder_display_name(path) + "\"";
    message += "를 찾을 수 없습니다.\n이름이 바뀌었거나 이동됐을 수 있어요. 앱에서 재등록해주세요.";
    return {"자동 변환 폴더가 사라졌습니다", std::move(message), NotificationKind::Warning, 7000};
}

} // namespace

// Trailing slashes go first, so "/a/b/" gives "b"; a name without a slash comes back whole.
std::string folder_display_name(std::string_view path) {
    std::string_view stripped = path;
    while (!stripped.empty() && stripped.back() == '/') {
        stripped.remove_suffix(1);
    }
    const size_t slash = stripped.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? stripped : stripped.substr(slash + 1);
    return std::string(name.empty() ? path : name);
}

LogLineReading read_log_line(std::string_view line) {
    const std::optional<HelperEvent> event = parse_helper_event(line);
    if (!event) {
        return {};
    }
    return reading_for_event(*event);
}

LogLineReading reading_for_event(const HelperEvent& event) {
    switch (event.kind) {
    case HelperEventKind::FolderMissing:
        // The true asks for a fresh folder list besides the banner, which stays 7 seconds instead
        // of 4.
        return {missing_folder(event.folder), true};
    case HelperEventKind::FolderRestored:
        // Only the row changes back; the folder's return is no news worth a banner.
        return {std::nullopt, true};
    case HelperEventKind::Renamed:
        return {Announcement{"소르바네 변환 완료",
                             std::to_string(event.count) + "개 파일 이름을 변환했습니다.",
                             NotificationKind::Info, 4000},
                false};
    case HelperEventKind::RenameFailed:
        return {Announcement{"소르바네 변환 실패",
                             std::to_string(event.count) + "개 파일 변환 실패 — 로그에서 확인하세요.",
                             NotificationKind::Warning, 4000},
                false};
    }
    // An event of a kind without a case above asks for nothing.
    return {};
}

std::optional<Announcement> announcement_for_log_line(std::string_view line) {
    return read_log_line(line).announcement;
}

} // namespace sorvane
