// Install, rename, restart, uninstall, keep-alive and self-removal of the login agent
// with the real programs.
#include "tests/launchd/agent_fixture.h"

#include <csignal>
#include <sys/stat.h>
#include <thread>

namespace sorvane::test {
namespace {

// Runs the built programs as a user would and judges them from outside: exit codes, printed text,
// files in the temporary home, process ids and the helper's log. The AgentEndToEnd tests install
// first and then follow the helper by the pid launchctl reports; the SelfRemoval tests start the
// helper binary directly, with no job loaded, from a folder under .Trash. Work done by another
// process is polled for with a deadline, while effects a command must finish before it returns are
// checked at once.
TEST_F(AgentEndToEnd, InstallRenameRestartAndUninstall) {
    const auto installed = agent("install");
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    EXPECT_EQ(installed.out, "Launch Agent가 성공적으로 설치되었습니다.\n");
    int first = 0;
    // The lambda stores the pid it tests, so first keeps the value that ended the wait, for
    // comparison after the restart.
    ASSERT_TRUE(wait_until([&] { return (first = helper_pid()) > 0; }, 5s));
    EXPECT_TRUE(config_->is_launch_agent_enabled());
    EXPECT_TRUE(renamed_in(watched_, "한글 문서.txt"));
    // A login runs the login step of the stand-in that installed the agent.
    EXPECT_NE(read_text(autostart_path()).find("\nExec=\"" + standin_dir() + "/launchd-login\"\n"),
              std::string::npos)
        << read_text(autostart_path());

    const auto status = agent("status");
    EXPECT_EQ(status.exit_code, 0);
    EXPECT_EQ(status.out, "Launch Agent 상태:\n  설치됨: True\n  실행중: True\n  설정에서 활성화: True\n"
                          "  plist 경로: " +
                              plist_path() +
                              "\n"
                              "  스크립트 경로: " +
                              bundle_ +
                              "/Contents/MacOS/Sorvane-Helper\n"
                              "  감독 프로그램: launchd 대체 프로그램\n");

    // The helper reads its folders once; a restart brings the new list.
    const std::string second_folder = home_.make_dir("Second");
    ASSERT_TRUE(config_->add_checked_folder(second_folder));
    const auto restarted = agent("restart");
    ASSERT_EQ(restarted.exit_code, 0);
    EXPECT_EQ(restarted.out, "Launch Agent가 재시작되었습니다.\n");
    // No wait here: restart may return only once the old helper has ended.
    EXPECT_FALSE(process_alive(first));
    int second = 0;
    ASSERT_TRUE(wait_until([&] { return (second = helper_pid()) > 0; }, 5s));
    EXPECT_NE(second, first);
    EXPECT_TRUE(renamed_in(second_folder, "새 폴더 파일.txt"));

    const auto removed = agent("uninstall");
    ASSERT_EQ(removed.exit_code, 0);
    EXPECT_EQ(removed.out, "Launch Agent가 성공적으로 제거되었습니다.\n");
    EXPECT_FALSE(process_alive(second));
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));
    EXPECT_FALSE(config_->is_launch_agent_enabled());
    EXPECT_EQ(launchctl(home_.path(), {"list", kLabel}).exit_code, 113);
    EXPECT_NE(read_text(home_.config_dir() + "/launch_agent_out.log").find("Sorvane Helper 시작됨"),
              std::string::npos);
}

TEST_F(AgentEndToEnd, KilledHelperComesBackAndACleanExitStaysDown) {
    ASSERT_EQ(agent("install").exit_code, 0);
    // Taken after install has returned, so the helper started a little earlier; a full 5s throttle
    // can measure slightly shorter from here, which the 4900ms bound allows.
    const auto installed_at = std::chrono::steady_clock::now();
    const int first = helper_pid();
    ASSERT_GT(first, 0);
    ::kill(first, SIGKILL);
    int second = 0;
    ASSERT_TRUE(wait_until([&] { return (second = helper_pid()) > 0 && second != first; }, 15s));
    // ThrottleInterval 5: no second start sooner than five seconds after the first.
    EXPECT_GE(std::chrono::steady_clock::now() - installed_at, 4900ms);

    ::kill(second, SIGTERM); // the helper ends with status 0
    ASSERT_TRUE(wait_until([&] { return !process_alive(second); }, 10s));
    // Longer than the 5-second throttle, so a restart that was merely put off would show up by
    // now.
    std::this_thread::sleep_for(6s);
    const auto listed = launchctl(home_.path(), {"list", kLabel});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed_pid(listed.out), 0);
    EXPECT_EQ(listed_exit_status(listed.out), 0);
}

TEST_F(SelfRemoval, HelperStartedFromTheTrashRemovesItsAgentBeforeWatching) {
    // Bait for a helper that starts watching: the name is in decomposed form, and the last check
    // wants the file still there under it.
    write_text(watched_ + "/" + nfd("오래된.txt"), "x");
    set_age(watched_ + "/" + nfd("오래된.txt"), 60);
    const auto started = std::chrono::steady_clock::now();
    // A helper that went on to watch would not end by itself, so exit code 0 already shows that it
    // stopped after the removal.
    const auto run = run_process({trashed_helper()}, ProcessOptions{standin_env(home_.path()), "", "", 30s});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));
    EXPECT_TRUE(logged("앱 번들이 삭제(또는 휴지통 이동)됨 — LaunchAgent 자가 제거 시작"));
    for (const auto& message : messages()) {
        EXPECT_FALSE(message.starts_with("자동 체킹 시작")) << message;
    }
    EXPECT_TRUE(entry_exists(watched_ + "/" + nfd("오래된.txt")));
}

TEST_F(SelfRemoval, LaunchctlThatNeverAnswersIsGivenUpAfterFiveSeconds) {
    TempDir fake;
    write_text(fake.path() + "/launchctl", "#!/bin/sh\nexec sleep 600\n");
    ::chmod((fake.path() + "/launchctl").c_str(), 0755);
    const auto started = std::chrono::steady_clock::now();
    const auto run = run_process(
        {trashed_helper()},
        ProcessOptions{{"HOME=" + home_.path(), "PATH=" + fake.path() + ":/usr/bin:/bin"}, "", "", 30s});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 0);
    // The lower bound shows that the fake was run and waited for; a helper that skipped launchctl
    // would pass without it.
    EXPECT_GE(took, 4500ms);
    EXPECT_LT(took, 15s);
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));
}

TEST_F(SelfRemoval, DevelopmentBuildNeverRemovesAnything) {
    // The path lies under .Trash, yet the binary has no .app/Contents/MacOS around it, which sets
    // this case apart from trashed_helper().
    const std::string dev = home_.make_dir(".Trash/build/bin") + "/Sorvane-Helper";
    ASSERT_EQ(run_process({"/bin/cp", "-a", bundle_ + "/Contents/MacOS/Sorvane-Helper", dev}).exit_code, 0);
    home_.make_dir("Library/LaunchAgents");
    write_text(plist_path(), "<plist/>");
    BackgroundProcess helper({dev}, ProcessOptions{standin_env(home_.path()), "", "", 30s});
    // The one folder is the one SetUp added. Once watching is reported, the decision about removal
    // has been made, so the checks below are not too early.
    ASSERT_TRUE(wait_until([&] { return logged("자동 체킹 시작 - 1개 폴더"); }, 10s));
    EXPECT_TRUE(helper.running());
    EXPECT_TRUE(entry_exists(plist_path()));
    helper.send_signal(SIGTERM);
    ProcessResult ended;
    ASSERT_TRUE(helper.wait(10s, &ended));
    EXPECT_EQ(ended.exit_code, 0);
}

} // namespace
} // namespace sorvane::test
