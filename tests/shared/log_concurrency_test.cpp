// Appends from several threads and a second process while the log sits above the
// rotation threshold, so that every append runs a rotation first: no line is lost,
// none is torn.
#include "shared/log_rotation.h"
#include "shared/log_writer.h"

#include "tests/shared/log_test_support.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace sorvane::test {
namespace {

constexpr int kThreads = 3;
constexpr int kLines = 150;

// Each round appends a stale line, which the next rotation drops (so every rotation
// really rewrites the file), then one line of its own through the helper's sequence.
int write_lines(const std::string& path, const std::string& writer, Clock::time_point now) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kLines; ++i) {
                const std::string id = writer + "-" + std::to_string(t) + "-" + std::to_string(i);
                if (!append_log_text(path, dated_line("2000-01-01", "stale " + id), nullptr) ||
                    !append_log_line(path, "line " + id, now, nullptr)) {
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    return failures.load();
}

TEST(LogConcurrency, RotationNeverLosesALineAppendedByAnotherThreadOrProcess) {
    TempDir dir;
    const std::string path = dir.path() + "/sorvane.log";
    const Clock::time_point now = local_time(2025, 3, 10, 12);
    // Lines of today keep the file above the threshold for the whole run.
    const std::string base = fill_to_size("", kLogRotationThreshold + 4096, "2025-03-10");
    write_text(path, base);

    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(write_lines(path, "child", now) == 0 ? 0 : 1);
    }
    EXPECT_EQ(write_lines(path, "parent", now), 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const std::string text = read_text(path);
    ASSERT_EQ(text.compare(0, base.size(), base), 0) << "the lines that were there before changed";
    std::map<std::string, int> seen;
    const std::string stamp = "[" + format_log_timestamp(now) + "] line ";
    for (const auto& line : split_lines(text.substr(base.size()))) {
        if (line.rfind(stamp, 0) == 0) {
            ++seen[line.substr(stamp.size())];
        } else {
            EXPECT_EQ(line.rfind("[2000-01-01 10:00:00] stale ", 0), 0u) << "torn or foreign line: " << line;
        }
    }
    for (const char* writer : {"parent", "child"}) {
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kLines; ++i) {
                const std::string id =
                    std::string(writer) + "-" + std::to_string(t) + "-" + std::to_string(i);
                EXPECT_EQ(seen[id], 1) << id;
            }
        }
    }
}

} // namespace
} // namespace sorvane::test
