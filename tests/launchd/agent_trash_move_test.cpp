// A bundle moved to the Trash, or removed with its package, while its helper runs:
// noticed by the bundle check, which runs once a minute, so these wait about a minute.
#include "tests/launchd/agent_fixture.h"

#include <filesystem>

namespace sorvane::test {
namespace {

TEST_F(SelfRemoval, BundleMovedToTheTrashWhileRunningIsNoticed) {
    ASSERT_EQ(agent("install").exit_code, 0);
    const int pid = helper_pid();
    ASSERT_GT(pid, 0);
    home_.make_dir(".Trash");
    std::filesystem::rename(bundle_, home_.path() + "/.Trash/Sorvane.app");
    ASSERT_TRUE(wait_until([&] { return launchctl(home_.path(), {"list", kLabel}).exit_code == 113; }, 80s));
    EXPECT_TRUE(wait_until([&] { return !process_alive(pid); }, 5s));
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_TRUE(logged("앱 번들이 삭제(또는 휴지통 이동)됨 — LaunchAgent 자가 제거 시작"));
}

// What `apt remove` does while the agent is on: the bundle and the stand-in beside it
// go at once. The helper's next check stops the supervisor (its launchctl is gone
// too), so a new install is not refused.
TEST_F(SelfRemoval, PackageRemovedWhileRunningLeavesNoSupervisorBehind) {
    const std::string root = home_.make_dir("usr/lib/sorvane");
    ASSERT_EQ(run_process({"/bin/cp", "-a", bundle_, root + "/Sorvane.app"}).exit_code, 0);
    ASSERT_EQ(run_process({"/bin/cp", "-a", standin_dir(), root + "/launchd"}).exit_code, 0);
    const auto installed =
        run_process({root + "/Sorvane.app/Contents/MacOS/sorvane-agent", "install"},
                    ProcessOptions{{"HOME=" + home_.path(), "PATH=/usr/bin:/bin"}, "", "", 90s});
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    const int pid = helper_pid();
    ASSERT_GT(pid, 0);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(wait_until([&] { return launchctl(home_.path(), {"list", kLabel}).exit_code == 113; }, 80s));
    EXPECT_TRUE(wait_until([&] { return !process_alive(pid); }, 5s));
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));
    const auto again = agent("install");
    EXPECT_EQ(again.exit_code, 0) << again.out;
}

} // namespace
} // namespace sorvane::test
