// The helper's standard output as the launch agent gives it: a file that nothing else
// rotates, fed by a helper that reports the same failure for days.
#include "helper/bounded_output.h"

#include "shared/log_rotation.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

namespace sorvane {
namespace {

TEST(BoundedOutput, AFileIsCutToItsNewestWholeLinesPastTheCap) {
    // Opened for appending (the agent's way) and truncating (a shell's ">").
    for (const int mode : {O_APPEND, O_TRUNC}) {
        SCOPED_TRACE(mode);
        test::TempDir dir;
        const std::string path = dir.path() + "/launch_agent_out.log";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode, 0600);
        ASSERT_GE(fd, 0);
        {
            BoundedOutput bounded(fd);
            std::ostream out(&bounded);
            for (int i = 0; i < 300000; ++i) {
                out << ("설정 로드 실패: [json.exception.parse_error.101] syntax error " + std::to_string(i) +
                        "\n")
                    << std::flush;
            }
        }
        ::close(fd);
        const std::string text = test::read_text(path);
        EXPECT_LE(static_cast<std::int64_t>(text.size()), kLogSizeCap);
        EXPECT_GE(static_cast<std::int64_t>(text.size()), kLogSizeAfterCut / 2);
        EXPECT_EQ(text.rfind("설정 로드 실패: ", 0), 0u) << "starts with a whole line";
        EXPECT_TRUE(text.ends_with("syntax error 299999\n"));
        EXPECT_EQ(text.find('\0'), std::string::npos) << "no hole where the cut was";
    }
}

} // namespace
} // namespace sorvane
