// The converter's log writers: the fixed path, rotation before lines but not before
// event blocks, and failures that reach the caller.
#include "converter/conversion_log.h"
#include "tests/converter/tree_snapshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace sorvane {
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
    EXPECT_EQ(get_central_log_path(), home_.log_path());
    EXPECT_TRUE(test::exists(home_.config_dir()));
    write_log("디렉토리 처리 중 오류 발생: x", now_);
    EXPECT_EQ(test::read_text(home_.log_path()), "[" + format_log_timestamp(now_) + "] 디렉토리 처리 중 오류 발생: x\n");
}

TEST_F(ConversionLogTest, LinesRotateFirstEventBlocksDoNot) {
    test::make_dirs(home_.config_dir());
    test::write_text(home_.log_path(), old_filler());
    write_event_log({"a → b"}, {}, "/t", now_);
    EXPECT_EQ(test::read_text(home_.log_path()).find(old_filler()), 0u);

    write_log("next", now_);
    const std::string text = test::read_text(home_.log_path());
    EXPECT_EQ(text.find(std::string(100, 'x')), std::string::npos);
    EXPECT_NE(text.find("=== 수동 변환 이벤트 ==="), std::string::npos);
    EXPECT_EQ(test::log_messages(text), std::vector<std::string>{"next"});
}

TEST_F(ConversionLogTest, FailuresReachTheCaller) {
    test::write_text(home_.path() + "/Library", "a file where a folder belongs");
    EXPECT_THROW(get_central_log_path(), LogWriteError);
    EXPECT_THROW(write_log("line", now_), LogWriteError);
    EXPECT_THROW(write_event_log({"a"}, {}, "/t", now_), LogWriteError);
}

} // namespace
} // namespace sorvane
