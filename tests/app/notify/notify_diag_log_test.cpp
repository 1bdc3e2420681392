// Diagnostic lines: their form, the folder they create, and failures that stay silent.
#include "app/notify/notify_diag_log.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using test::local_time;

// The clock is passed in and returns one fixed local time, so the whole log text can be compared.
// The byte 0xFF cannot occur in UTF-8: it is written as the four characters \xFF, while the Korean
// text around it stays readable.
TEST(NotifyDiagLog, AppendsTimeStampedLinesAndCreatesTheFolder) {
    test::TempHome home;
    ASSERT_FALSE(test::exists(home.config_dir()));
    const NotifyDiagLog log(home.log_path(), [] { return local_time(2025, 3, 1, 9, 5, 7); });
    log.write("native ok: 소르바네 변환 완료");
    log.write("qt 경로 실패: bad \xff byte");
    EXPECT_EQ(test::read_text(home.log_path()),
              "[2025-03-01 09:05:07] [notify] native ok: 소르바네 변환 완료\n"
              "[2025-03-01 09:05:07] [notify] qt 경로 실패: bad \\xFF byte\n");
}

TEST(NotifyDiagLog, FailureIsSwallowed) {
    test::TempDir dir;
    // A regular file stands where the log's path needs a folder, so neither folder nor log can be
    // created below it.
    const std::string blocker = dir.path() + "/file";
    test::write_text(blocker, "not a folder");
    const NotifyDiagLog log(blocker + "/Sorvane/sorvane.log");
    log.write("native ok: x"); // must neither throw nor crash
    EXPECT_EQ(test::read_text(blocker), "not a folder");
}

} // namespace
} // namespace sorvane
