// What each kind of central-log line announces.
#include "app/central_log/log_announcements.h"

#include <gtest/gtest.h>
#include <ostream>

namespace sorvane {

void PrintTo(const Announcement& a, std::ostream* os) {
    *os << "{" << a.title << " | " << a.message << " | kind " << static_cast<int>(a.kind) << " | "
        << a.duration_ms << " ms}";
}

namespace {

const std::string kMissingTail =
    "를 찾을 수 없습니다.\n이름이 바뀌었거나 이동됐을 수 있어요. 앱에서 재등록해주세요.";

Announcement renamed(int count) {
    return {"소르바네 변환 완료", std::to_string(count) + "개 파일 이름을 변환했습니다.",
            NotificationKind::Info, 4000};
}

Announcement failed(int count) {
    return {"소르바네 변환 실패", std::to_string(count) + "개 파일 변환 실패 — 로그에서 확인하세요.",
            NotificationKind::Warning, 4000};
}

Announcement missing(const std::string& name) {
    return {"자동 변환 폴더가 사라졌습니다", "\"" + name + "\"" + kMissingTail, NotificationKind::Warning,
            7000};
}

TEST(LogMarkers, AnnouncementForEachLine) {
    struct Case {
        std::string line;
        std::optional<Announcement> expected;
    };
    const Case cases[] = {
        {"[2025-03-01 09:05:07] 자동 변환 성공: 가.txt → 가.txt", renamed(1)},
        {"[2025-03-01 09:05:07] 자동 변환 성공: 가 → 가, 나 → 나", renamed(2)},
        // Zero arrows after the marker announce nothing.
        {"[2025-03-01 09:05:07] 자동 변환 성공: ", std::nullopt},
        {"[2025-03-01 09:05:07] 자동 변환 성공: a -> b", std::nullopt},
        {"[2025-03-01 09:05:07] 자동 변환 실패: 가: 파일이 존재하지 않음", failed(1)},
        {"[2025-03-01 09:05:07] 자동 변환 실패: a: x, b: y, c: z", failed(3)},
        {"[2025-03-01 09:05:07] 자동 변환 실패: ", failed(1)},
        // A failure line about the initial pass that reports a success is no failure notice.
        {"[2025-03-01 09:05:07] 자동 변환 실패: 초기 NFC 변환 a: x 성공", std::nullopt},
        {"[2025-03-01 09:05:07] 자동 변환 실패: 초기 NFC 변환 a: x, b: y", failed(2)},
        // Only the marker at the start of the message counts; a later one is text.
        {"[2025-03-01 09:05:07] 자동 변환 성공: a → b 자동 변환 실패: c: x, d: y", renamed(1)},
        {"[2025-03-01 09:05:07] 자동 변환 실패: c: x, d: y 자동 변환 성공: a → b", failed(2)},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: /Users/me/자동 변환 성공: a → b",
         missing("자동 변환 성공: a → b")},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: /Users/me/받은 파일", missing("받은 파일")},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: /Users/me/Inbox/", missing("Inbox")},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: /Users/me/Inbox///  \t", missing("Inbox")},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: /", missing("/")},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: \u3000relative\u3000", missing("relative")},
        {"[2025-03-01 09:05:07] ⚠ MISSING_FOLDER:", missing("")},
        // Markers inside file names, where the helper never puts one: nothing.
        {"[2025-03-01 09:05:07] 새 NFD 파일 감지: ⚠ MISSING_FOLDER: 회사 문서", std::nullopt},
        {"[2025-03-01 09:05:07] 파일명 충돌로 변환 건너뜀: 자동 변환 성공: 가 → 가 -> x", std::nullopt},
        {"[2025-03-01 09:05:07] 초기 NFD 파일 변환 시도: 자동 변환 실패: a, b", std::nullopt},
        // Lines without the writers' time stamp (an old continuation line, a forged or
        // damaged stamp) carry no marker.
        {"→ → 자동 변환 성공: 가 → 가", std::nullopt},
        {"자동 변환 실패: c: x", std::nullopt},
        {"⚠ MISSING_FOLDER: /Users/me/회사 문서", std::nullopt},
        {"[2025-03-01 09:05:07]자동 변환 성공: 가 → 가", std::nullopt},
        {"[2025-3-01 09:05:07] 자동 변환 성공: 가 → 가", std::nullopt},
        {"[2025-03-01 09:05:0x] 자동 변환 성공: 가 → 가", std::nullopt},
        {" [2025-03-01 09:05:07] 자동 변환 성공: 가 → 가", std::nullopt},
        // Lines of the helper, the event block and the diagnostics that carry no marker.
        {"[2025-03-01 09:05:07] 파일명 충돌로 변환 건너뜀: 가 -> 가", std::nullopt},
        {"[2025-03-01 09:05:07] 알림 이벤트: 소르바네 변환 완료 - 1개 파일 이름을 변환했습니다",
         std::nullopt},
        {"변환된 파일: 가 → 가", std::nullopt},
        {"상태: 중단됨", std::nullopt},
        {"[2025-03-01 09:05:07] [notify] native ok: 소르바네 변환 완료", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(announcement_for_log_line(c.line), c.expected) << c.line;
    }
}

TEST(LogMarkers, FolderDisplayName) {
    EXPECT_EQ(folder_display_name("/a/b"), "b");
    EXPECT_EQ(folder_display_name("/a/b/"), "b");
    EXPECT_EQ(folder_display_name("/"), "/");
    EXPECT_EQ(folder_display_name("//"), "//");
    EXPECT_EQ(folder_display_name("name"), "name");
}

} // namespace
} // namespace sorvane
