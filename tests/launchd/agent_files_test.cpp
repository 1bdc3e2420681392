// The agent's files and registrations when something else took part of them away: a
// package removed under a running agent, a label loaded without its property list, a
// login item under XDG_CONFIG_HOME, an installation path the desktop cannot start.
#include "tests/launchd/agent_fixture.h"

#include <filesystem>

namespace sorvane::test {
namespace {

// The package's layout: the bundle and the stand-in side by side.
std::string install_package(const std::string& bundle, const std::string& root) {
    EXPECT_EQ(run_process({"/bin/cp", "-a", bundle, root + "/Sorvane.app"}).exit_code, 0);
    EXPECT_EQ(run_process({"/bin/cp", "-a", standin_dir(), root + "/launchd"}).exit_code, 0);
    return root + "/Sorvane.app/Contents/MacOS/sorvane-agent";
}

bool unloaded(const std::string& home) {
    return launchctl(home, {"list", kLabel}).exit_code == 113;
}

// The package went while the agent ran: the stand-in's folder is gone, so the helper
// finds no launchctl (none beside its bundle, none on its PATH). Its supervisor is
// stopped all the same, and nothing is left to refuse the next install.
TEST_F(SelfRemoval, HelperWhoseLaunchctlWentStopsItsSupervisor) {
    const std::string trashed = trashed_helper();
    const std::string package = home_.make_dir("package");
    ASSERT_EQ(run_process({"/bin/cp", "-a", standin_dir(), package + "/launchd"}).exit_code, 0);
    // The job waits a moment before the helper starts, time for the package to go.
    write_job(home_.path() + "/Library/LaunchAgents", kLabel, "sleep 2; exec \"$0\"",
              Json{{"ProgramArguments", Json::array({"/bin/sh", "-c", "sleep 2; exec \"$0\"", trashed})},
                   {"KeepAlive", Json{{"SuccessfulExit", false}}}});
    const auto loaded = run_process({package + "/launchd/launchctl", "bootstrap", gui_domain(), plist_path()},
                                    ProcessOptions{{"HOME=" + home_.path()}, "", "", 30s});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.err;
    std::filesystem::remove_all(package);
    EXPECT_TRUE(wait_until(
        [&] { return logged("앱 번들이 삭제(또는 휴지통 이동)됨 — LaunchAgent 자가 제거 시작"); }, 15s));
    EXPECT_TRUE(wait_until([&] { return unloaded(home_.path()); }, 20s));
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));

    const auto again = agent("install");
    EXPECT_EQ(again.exit_code, 0) << again.out;
    EXPECT_TRUE(wait_until([&] { return helper_pid() > 0; }, 5s));
}

// Under the stand-in the helper has none of the session's variables but those its
// property list gives: the login item goes from where XDG_CONFIG_HOME put it.
TEST_F(SelfRemoval, HelperFindsTheLoginItemUnderTheSessionsConfigurationHome) {
    home_.make_dir(".Trash");
    const std::string trashed = home_.path() + "/.Trash/Sorvane.app";
    ASSERT_EQ(run_process({"/bin/cp", "-a", bundle_, trashed}).exit_code, 0);
    const std::string config_home = home_.make_dir("xdg");
    const std::string entry = config_home + "/autostart/" + kLabel + ".desktop";
    auto env = standin_env(home_.path());
    env.push_back("XDG_CONFIG_HOME=" + config_home);
    const auto installed =
        run_process({trashed + "/Contents/MacOS/sorvane-agent", "install"}, ProcessOptions{env, "", "", 90s});
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    EXPECT_TRUE(wait_until([&] { return unloaded(home_.path()) && !entry_exists(entry); }, 20s));
    EXPECT_FALSE(entry_exists(plist_path()));
}

TEST_F(AgentEndToEnd, InstallAndUninstallBootOutALabelLoadedWithoutItsPropertyList) {
    const std::string elsewhere = home_.make_dir("Elsewhere");
    for (const std::string command : {"uninstall", "install"}) {
        const std::string job = write_job(elsewhere, kLabel, "exec sleep 600");
        ASSERT_EQ(launchctl(home_.path(), {"bootstrap", gui_domain(), job}).exit_code, 0);
        int stray = 0;
        ASSERT_TRUE(wait_until([&] { return (stray = helper_pid()) > 0; }, 5s));
        const auto run = agent(command);
        EXPECT_EQ(run.exit_code, 0) << command << ": " << run.out;
        EXPECT_TRUE(wait_until([&] { return !process_alive(stray); }, 5s)) << command;
        if (command == "uninstall") {
            EXPECT_TRUE(unloaded(home_.path()));
        } else {
            int helper = 0;
            EXPECT_TRUE(wait_until([&] { return (helper = helper_pid()) > 0; }, 5s));
            EXPECT_NE(read_text("/proc/" + std::to_string(helper) + "/cmdline").find("Sorvane-Helper"),
                      std::string::npos);
        }
    }
}

// GLib refuses an entry whose program path holds "%" (it looks the program up before
// undoing "%%"): such an install is a failure, and leaves nothing behind.
TEST_F(AgentEndToEnd, InstallationPathWithAPercentSignIsRefused) {
    const std::string sorvane_agent = install_package(bundle_, home_.make_dir("opt/50%/lib/sorvane"));
    const auto run = run_process({sorvane_agent, "install"},
                                 ProcessOptions{{"HOME=" + home_.path(), "PATH=/usr/bin:/bin"}, "", "", 90s});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(
        run.err.starts_with("Launch Agent 설치 실패: 자동 시작 항목을 만들 수 없습니다: 프로그램 경로에 "
                            "'%'가 있으면 데스크톱이 실행하지 않습니다: " +
                            home_.path() + "/opt/50%/lib/sorvane/launchd/launchd-login"))
        << run.err;
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));
    EXPECT_TRUE(unloaded(home_.path()));
    EXPECT_FALSE(config_->is_launch_agent_enabled());
}

} // namespace
} // namespace sorvane::test
