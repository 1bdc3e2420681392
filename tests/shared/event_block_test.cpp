// The manual conversion event block as the central log shows it.
#include "shared/event_block.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(EventBlock, HoldsTheOptionalListsOnlyWhenNotEmpty) {
    struct Case {
        const char* name;
        std::vector<std::string> converted;
        std::vector<std::string> failed;
        const char* block;
        bool interrupted = false;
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
        {"interrupted",
         {"가"},
         {"나"},
         "\n=== 수동 변환 이벤트 ===\n"
         "시간: 2025-03-01 09:05:07\n"
         "대상 폴더: /Users/a/문서\n"
         "성공: 1개\n"
         "실패: 1개\n"
         "상태: 중단됨\n"
         "변환된 파일: 가\n"
         "실패한 파일: 나\n"
         "========================\n\n",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::event_block_text(c.converted, c.failed, "/Users/a/문서", "2025-03-01 09:05:07",
                                         c.interrupted),
                  c.block);
    }
    // Names and the folder cannot end a line of the block early either.
    EXPECT_EQ(test::event_block_text({"줄\n바꿈 → 줄\n바꿈"}, {}, "/a\r/b", "2025-03-01 09:05:07"),
              "\n=== 수동 변환 이벤트 ===\n"
              "시간: 2025-03-01 09:05:07\n"
              "대상 폴더: /a\\x0D/b\n"
              "성공: 1개\n"
              "실패: 0개\n"
              "변환된 파일: 줄\\x0A바꿈 → 줄\\x0A바꿈\n"
              "========================\n\n");
}

} // namespace
} // namespace sorvane
