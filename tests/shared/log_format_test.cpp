// Text forms of the central log: time stamps, time-stamped lines, the event block.
#include "shared/log_format.h"

#include "tests/shared/log_test_support.h"

#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

TEST(LogFormat, TimeStampsAreLocalTimeWithoutFractionsOrZone) {
    const auto when = local_time(2025, 3, 1, 9, 5, 7) + std::chrono::milliseconds(999);
    EXPECT_EQ(format_log_timestamp(when), "2025-03-01 09:05:07");
    EXPECT_EQ(format_log_date(when), "2025-03-01");
    EXPECT_EQ(format_log_timestamp(local_time(2024, 12, 31, 23, 59, 59)), "2024-12-31 23:59:59");
}

TEST(LogFormat, LineIsStampMessageAndOneLineFeed) {
    struct Case {
        const char* message;
        const char* line;
    };
    const Case cases[] = {
        {"자동 체킹 중지", "[2025-03-01 09:05:07] 자동 체킹 중지\n"},
        {"", "[2025-03-01 09:05:07] \n"},
        // A name with a line break continues on a line of its own, as the file system gave it.
        {"새 NFD 파일 감지: 줄\n바꿈.txt", "[2025-03-01 09:05:07] 새 NFD 파일 감지: 줄\n바꿈.txt\n"},
        // Bytes that are not UTF-8 are written as text, so the log always stays decodable.
        {"파일 변환 실패 bad\xff\xc3(.txt: x",
         "[2025-03-01 09:05:07] 파일 변환 실패 bad\\xFF\\xC3(.txt: x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(format_log_line("2025-03-01 09:05:07", c.message), c.line);
    }
}

TEST(LogFormat, EventBlockHoldsTheOptionalListsOnlyWhenNotEmpty) {
    struct Case {
        const char* name;
        std::vector<std::string> converted;
        std::vector<std::string> failed;
        const char* block;
    };
    const Case cases[] = {
        {"converted only",
         {"가.txt", "나"},
         {},
         "\n=== 수동 변환 이벤트 ===\n"
         "시간: 2025-03-01 09:05:07\n"
         "대상 폴더: /Users/a/문서\n"
         "성공: 2개\n"
         "실패: 0개\n"
         "변환된 파일: 가.txt, 나\n"
         "========================\n\n"},
        {"failed only",
         {},
         {"다.txt (이미 존재)"},
         "\n=== 수동 변환 이벤트 ===\n"
         "시간: 2025-03-01 09:05:07\n"
         "대상 폴더: /Users/a/문서\n"
         "성공: 0개\n"
         "실패: 1개\n"
         "실패한 파일: 다.txt (이미 존재)\n"
         "========================\n\n"},
        {"both",
         {"가"},
         {"나", "다"},
         "\n=== 수동 변환 이벤트 ===\n"
         "시간: 2025-03-01 09:05:07\n"
         "대상 폴더: /Users/a/문서\n"
         "성공: 1개\n"
         "실패: 2개\n"
         "변환된 파일: 가\n"
         "실패한 파일: 나, 다\n"
         "========================\n\n"},
        {"neither",
         {},
         {},
         "\n=== 수동 변환 이벤트 ===\n"
         "시간: 2025-03-01 09:05:07\n"
         "대상 폴더: /Users/a/문서\n"
         "성공: 0개\n"
         "실패: 0개\n"
         "========================\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(format_event_block(c.converted, c.failed, "/Users/a/문서", "2025-03-01 09:05:07"), c.block);
    }
}

} // namespace
} // namespace sorvane::test
