// Text forms of the central log: time stamps and time-stamped lines.
#include "shared/log_format.h"

#include "tests/shared/log_test_support.h"

#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

TEST(LogFormat, TimeStampsAreLocalTimeWithoutFractionsOrZone) {
    const auto when = local_time(2025, 3, 1, 9, 5, 7) + std::chrono::milliseconds(999);
    EXPECT_EQ(format_log_timestamp(when), "2025-03-01 09:05:07");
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
        // A name with a line break cannot start a line (with a forged stamp) of its own.
        {"새 NFD 파일 감지: 줄\n[2025-06-01 09:00:00] 자동 변환 실패: 급여.xlsx",
         "[2025-03-01 09:05:07] 새 NFD 파일 감지: 줄\\x0A[2025-06-01 09:00:00] 자동 변환 실패: 급여.xlsx\n"},
        // Bytes that are not UTF-8 are written as text, so the log always stays decodable.
        {"파일 변환 실패 bad\xff\xc3(.txt: x",
         "[2025-03-01 09:05:07] 파일 변환 실패 bad\\xFF\\xC3(.txt: x\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(format_log_line("2025-03-01 09:05:07", c.message), c.line);
    }
}

// What a hostile name could do to the log, written visibly instead; text without such
// characters is written byte for byte, and every escaped text reads back as it was.
TEST(LogFormat, ControlCharactersAndSeparatorsAreEscapedReversibly) {
    const std::pair<std::string, std::string> cases[] = {
        // Unchanged: ordinary names, a lone backslash, lower-case or short "\x" text.
        {"가 → 나.txt, 사과, 배.txt", "가 → 나.txt, 사과, 배.txt"},
        {"C:\\temp\\a.txt \\xff \\x4", "C:\\temp\\a.txt \\xff \\x4"},
        {"탭 없는 이름 ⚠ MISSING_FOLDER: 회사 문서", "탭 없는 이름 ⚠ MISSING_FOLDER: 회사 문서"},
        // Line ends, terminal escapes, DEL and the Unicode separators: each byte as \xHH.
        {"a\nb\rc\r\nd", "a\\x0Ab\\x0Dc\\x0D\\x0Ad"},
        {"\x1b[31m빨강\x1b[0m\t\x7f", "\\x1B[31m빨강\\x1B[0m\\x09\\x7F"},
        {"v\vf\f\x1c\x1d\x1e", "v\\x0Bf\\x0C\\x1C\\x1D\\x1E"},
        {"nel\u0085c1\u009bls\u2028ps\u2029", "nel\\xC2\\x85c1\\xC2\\x9Bls\\xE2\\x80\\xA8ps\\xE2\\x80\\xA9"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        // Not UTF-8, as before.
        {"bad\xff", "bad\\xFF"},
        // A backslash that would read as an escape is doubled, and only that one.
        {"\\x0A", "\\\\x0A"},
        {"\\\n", "\\\\\\x0A"},
        {"a\\\\b", "a\\\\\\b"},
        {"\\", "\\"},
    };
    for (const auto& [text, written] : cases) {
        SCOPED_TRACE(written);
        EXPECT_EQ(log_safe_text(text), written);
        EXPECT_EQ(log_text_unescaped(written), text);
        const std::string line = format_log_line("2025-03-01 09:05:07", text);
        EXPECT_EQ(line, "[2025-03-01 09:05:07] " + written + "\n");
    }
}

// The terminal's form escapes what the log's does and the bidirectional controls too,
// which the log keeps as they are; both read back to the original.
TEST(LogFormat, TerminalFormAlsoEscapesBidirectionalControls) {
    const std::string bidi = "rlo\u202Egpj.exe lri\u2066x\u2069 lre\u202Aend\u202C";
    EXPECT_EQ(log_safe_text(bidi), bidi);
    const std::string shown = terminal_safe_text(bidi + "\n\\x41");
    EXPECT_EQ(shown, "rlo\\xE2\\x80\\xAEgpj.exe lri\\xE2\\x81\\xA6x\\xE2\\x81\\xA9 "
                     "lre\\xE2\\x80\\xAAend\\xE2\\x80\\xAC\\x0A\\\\x41");
    EXPECT_EQ(log_text_unescaped(shown), bidi + "\n\\x41");
    EXPECT_EQ(terminal_safe_text("가 → 나.txt"), "가 → 나.txt");
}

} // namespace
} // namespace sorvane::test
