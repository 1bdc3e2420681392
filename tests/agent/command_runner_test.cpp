// Running a program with a time limit: exit statuses, captured output, time-out,
// start failures, and children that keep the output open.
#include "shared/command_runner.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;

// The result of a program that starts (the tests' programs always do).
CommandResult run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
    std::string error;
    std::optional<CommandResult> result = run_command(argv, timeout, &error);
    EXPECT_TRUE(result) << error;
    return result.value_or(CommandResult{});
}

TEST(CommandRunner, CapturesOutputAndExitStatus) {
    const CommandResult result = run({"sh", "-c", "printf out; printf err >&2; exit 7"}, 10s);
    EXPECT_EQ(result.returncode, 7);
    EXPECT_EQ(result.out, "out");
    EXPECT_EQ(result.err, "err");
    EXPECT_FALSE(result.timed_out);
}

TEST(CommandRunner, DeathBySignalIsANegativeStatus) {
    EXPECT_EQ(run({"sh", "-c", "kill -9 $$"}, 10s).returncode, -9);
}

TEST(CommandRunner, ChildThatOverrunsIsKilled) {
    const auto started = std::chrono::steady_clock::now();
    const CommandResult result = run({"sh", "-c", "printf partial; exec sleep 600"}, 300ms);
    EXPECT_TRUE(result.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

// A daemon started by the command may keep the pipes open; the caller must not wait
// for it.
TEST(CommandRunner, ReturnsWhenTheChildEndsEvenIfAGrandchildHoldsTheOutput) {
    const auto started = std::chrono::steady_clock::now();
    const CommandResult result = run({"sh", "-c", "(sleep 5 &) ; echo done"}, 20s);
    EXPECT_EQ(result.returncode, 0);
    EXPECT_EQ(result.out, "done\n");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

TEST(CommandRunner, ProgramThatCannotStartGivesItsError) {
    std::string error;
    EXPECT_FALSE(run_command({"sorvane-no-such-program"}, 1s, &error));
    EXPECT_EQ(error, "[Errno 2] No such file or directory: 'sorvane-no-such-program'");
    error.clear();
    EXPECT_FALSE(run_command({}, 1s, &error));
    EXPECT_EQ(error, "[Errno 2] No such file or directory");
}

TEST(CommandRunner, ChildStartsWithSignalsUnblocked) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    const CommandResult result = run({"sh", "-c", "kill -TERM $$; exit 3"}, 10s);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(result.returncode, -SIGTERM);
}

} // namespace
} // namespace sorvane
