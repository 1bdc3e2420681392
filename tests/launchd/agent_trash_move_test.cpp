// A bundle moved to the Trash while its helper runs: noticed by the bundle check,
// which runs once a minute, so this waits about a minute.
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

} // namespace
} // namespace sorvane::test
