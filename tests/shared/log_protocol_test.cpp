// The helper's event lines: written as the log shows them, and read back by the one
// parser the application uses, whatever the names in them hold.
#include "shared/log_format.h"
#include "shared/log_protocol.h"

#include <gtest/gtest.h>
#include <ostream>

namespace sorvane {

void PrintTo(const HelperEvent& e, std::ostream* os) {
    *os << "{kind " << static_cast<int>(e.kind) << " | " << e.folder << " | " << e.count << "}";
}

namespace {

TEST(LogProtocol, MessagesAsTheLogShowsThem) {
    EXPECT_EQ(folder_missing_message("/Users/me/받은 파일"), "⚠ MISSING_FOLDER: /Users/me/받은 파일");
    EXPECT_EQ(folder_restored_message("/Users/me/받은 파일"), "폴더 복구됨: /Users/me/받은 파일");
    EXPECT_EQ(renamed_message({renamed_item("가.txt", "가.txt")}), "자동 변환 성공: 가.txt → 가.txt");
    EXPECT_EQ(renamed_message({renamed_item("a", "b"), renamed_item("c", "d")}),
              "자동 변환 성공: a → b, c → d");
    EXPECT_EQ(rename_failed_message({rename_failed_item("a", "이유"), rename_failed_item("b", "이유")}),
              "자동 변환 실패: a: 이유, b: 이유");
}

TEST(LogProtocol, WhatTheHelperWritesTheApplicationReads) {
    using Kind = HelperEventKind;
    struct Case {
        std::string message;
        std::optional<HelperEvent> expected;
    };
    const Case cases[] = {
        {folder_missing_message("/Users/me/받은 파일"),
         HelperEvent{Kind::FolderMissing, "/Users/me/받은 파일", 1}},
        {folder_missing_message("/Users/me/자동 변환 성공: a → b"),
         HelperEvent{Kind::FolderMissing, "/Users/me/자동 변환 성공: a → b", 1}},
        {folder_restored_message("/Users/me/받은 파일 "),
         HelperEvent{Kind::FolderRestored, "/Users/me/받은 파일", 1}},
        {renamed_message({renamed_item("가", "가")}), HelperEvent{Kind::Renamed, {}, 1}},
        {renamed_message({renamed_item("자동 변환 실패: x", "y"), renamed_item("a", "b")}),
         HelperEvent{Kind::Renamed, {}, 2}},
        {rename_failed_message({rename_failed_item("⚠ MISSING_FOLDER: x", "이유")}),
         HelperEvent{Kind::RenameFailed, {}, 1}},
        {rename_failed_message(
             {rename_failed_item("a", "x"), rename_failed_item("b", "y"), rename_failed_item("c", "z")}),
         HelperEvent{Kind::RenameFailed, {}, 3}},
        // A name with a line break cannot start a line of its own.
        {renamed_message({renamed_item("줄\n[2025-06-01 09:00:00] ⚠ MISSING_FOLDER: /x", "y")}),
         HelperEvent{Kind::Renamed, {}, 1}},
        // The helper's other lines carry no event, whatever names they hold.
        {"새 NFD 파일 감지: ⚠ MISSING_FOLDER: 회사 문서", std::nullopt},
        {"알림 이벤트: 소르바네 변환 완료 - 1개 파일 이름을 변환했습니다", std::nullopt},
        {renamed_message({}), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string line = format_log_line("2025-03-01 09:05:07", c.message);
        EXPECT_EQ(parse_helper_event(line.substr(0, line.size() - 1)), c.expected) << line;
    }
    // Without the writers' time stamp a marker is only text.
    EXPECT_EQ(parse_helper_event(renamed_message({renamed_item("가", "가")})), std::nullopt);
}

} // namespace
} // namespace sorvane
