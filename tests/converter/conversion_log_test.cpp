// The converter's log writers: the fixed path, rotation before lines and event blocks
// alike, and failures that reach the caller.
#include "converter/conversion_log.h"
#include "tests/converter/tree_snapshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace sorvane::converter {
namespace {

class ConversionLogTest : public ::testing::Test {
protected:
    test::TempHome home_;
    const Clock::time_point now_ = Clock::now();

    // An old time-stamped line, padded so that the log passes the rotation threshold.
    std::string old_filler() const {
        const std::string stamp = format_log_timestamp(now_ - std::chrono::hours(24 * 30));
        return "[" + stamp + "] " + std::string(102400, 'x') + "\n";
    }
};

TEST_F(ConversionLogTest, LineGoesToTheFixedPathWhoseFolderIsCreated) {
    EXPECT_EQ(central_log_path(), home_.log_path());
    EXPECT_TRUE(test::exists(home_.config_dir()));
    write_log("디렉토리 처리 중 오류 발생: x", now_);
    EXPECT_EQ(test::read_text(home_.log_path()),
              "[" + format_log_timestamp(now_) + "] 디렉토리 처리 중 오류 발생: x\n");
}

// An event block goes through the same rotation as a line, so a log that only ever
// receives blocks (a million-entry run writes megabytes at once) stays bounded too.
TEST_F(ConversionLogTest, LinesAndEventBlocksRotateFirst) {
    test::make_dirs(home_.config_dir());
    test::write_text(home_.log_path(), old_filler());
    write_event_log({"a → b"}, {}, "/t", now_);
    std::string text = test::read_text(home_.log_path());
    EXPECT_EQ(text.find(std::string(100, 'x')), std::string::npos);
    EXPECT_EQ(text.find("\n=== 수동 변환 이벤트 ===\n"), 0u);

    test::write_text(home_.log_path(), old_filler() + text);
    write_log("next", now_);
    text = test::read_text(home_.log_path());
    EXPECT_EQ(text.find(std::string(100, 'x')), std::string::npos);
    EXPECT_NE(text.find("=== 수동 변환 이벤트 ==="), std::string::npos);
    EXPECT_EQ(test::log_messages(text), std::vector<std::string>{"next"});
}

// The block is written in pieces; what lands in the file is the block's one text,
// with bytes that are not UTF-8 escaped.
TEST_F(ConversionLogTest, EventBlockIsTheBlockTextWithBytesEscaped) {
    const ResultLines converted = {"a\xff → b", "c → d"};
    const ResultLines failed = {"e: [Errno 13] Permission denied: '/t/\xfe'"};
    write_event_log(converted, failed, "/t/\xfe", now_);
    const std::string stamp = format_log_timestamp(now_);
    EXPECT_EQ(test::read_text(home_.log_path()),
              test::event_block_text({"a\xff → b", "c → d"}, {"e: [Errno 13] Permission denied: '/t/\xfe'"},
                                     "/t/\xfe", stamp));
    EXPECT_EQ(test::read_text(home_.log_path()),
              "\n=== 수동 변환 이벤트 ===\n시간: " + stamp +
                  "\n대상 폴더: /t/\\xFE\n성공: 2개\n실패: 1개\n변환된 파일: a\\xFF → b, c → d\n"
                  "실패한 파일: e: [Errno 13] Permission denied: '/t/\\xFE'\n========================\n\n");
}

TEST_F(ConversionLogTest, FailuresReachTheCaller) {
    test::write_text(home_.path() + "/Library", "a file where a folder belongs");
    EXPECT_THROW(central_log_path(), LogWriteError);
    EXPECT_THROW(write_log("line", now_), LogWriteError);
    EXPECT_THROW(write_event_log({"a"}, {}, "/t", now_), LogWriteError);
}

} // namespace
} // namespace sorvane::converter
