// The login agent under a real systemd user manager: the built bundle in a temporary
// home, sorvane-agent from inside it and the real Sorvane-Helper as a user unit.
#include "tests/launchd/agent_fixture.h"
#include "tests/systemd/user_manager.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <sys/resource.h>
#include <thread>

namespace sorvane::test {
namespace {

const std::string kUnit = kLabel + ".service";

// Runs the agent's end-to-end fixture against a private systemd. SetUp covers the machine's
// /run/systemd, lets the base class prepare, then starts a user manager on the temporary home. A
// test then drives sorvane-agent and reads the outcome from the manager, the unit files and the
// helper's effects. Where the machine does not allow this, the tests are skipped.
class SystemdAgent : public AgentEndToEnd {
protected:
    void SetUp() override {
        // Comes before everything else: it sets XDG_RUNTIME_DIR and drops the session bus address
        // in this process, and children started later inherit both along with the covered mount.
        if (const std::string why = manager_.enter_namespace(); !why.empty()) {
            GTEST_SKIP() << "no systemd user manager for this test: " << why;
        }
        AgentEndToEnd::SetUp();
        if (start_manager_at_once()) {
            start_manager();
        }
    }

    virtual bool start_manager_at_once() const { return true; }
    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "user manager:\n" << manager_.log();
        }
        AgentEndToEnd::TearDown();
    }

    void start_manager() {
        // ASSERT_TRUE leaves only this function. As SetUp's last step that is enough: gtest does
        // not run the test body after a fatal failure there.
        const std::string why = manager_.start(home_.path());
        ASSERT_TRUE(why.empty()) << why;
    }

    std::string unit_path() const { return home_.path() + "/.config/systemd/user/" + kUnit; }
    std::string wants_link() const {
        return home_.path() + "/.config/systemd/user/default.target.wants/" + kUnit;
    }

    // Polls the unit's main process until there is one other than `other_than`; the default 0
    // accepts any. After a time-out the last pid read is returned, 0 when there is none. Each pid
    // seen is also kept by the manager object, which sends it SIGKILL at its own end.
    int wait_for_helper(int other_than = 0, std::chrono::milliseconds limit = 10s) {
        int pid = 0;
        wait_until([&] { return (pid = manager_.main_pid(kUnit)) > 0 && pid != other_than; }, limit);
        return pid;
    }

    // The complete output is compared, so a change to the agent's status wording or line order has
    // to be made here too.
    std::string status_text(const std::string& installed, const std::string& running,
                            const std::string& enabled) const {
        return "Launch Agent 상태:\n  설치됨: " + installed + "\n  실행중: " + running +
               "\n  설정에서 활성화: " + enabled + "\n  plist 경로: " + unit_path() +
               "\n  스크립트 경로: " + bundle_ +
               "/Contents/MacOS/Sorvane-Helper\n  감독 프로그램: systemd 사용자 관리자\n";
    }

    // Declared after the home, so the manager ends before the home goes.
    UserManager manager_;
};

TEST_F(SystemdAgent, InstallRenameAddFolderAndUninstall) {
    const auto installed = agent("install");
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    EXPECT_EQ(installed.out, "Launch Agent가 성공적으로 설치되었습니다.\n");
    const int first = wait_for_helper();
    ASSERT_GT(first, 0) << read_text(unit_path());
    EXPECT_EQ(manager_.show(kUnit, "UnitFileState"), "enabled");
    EXPECT_TRUE(entry_exists(wants_link()));
    EXPECT_TRUE(config_->is_launch_agent_enabled());
    // systemd alone starts the helper: no login step, no property list.
    EXPECT_FALSE(entry_exists(autostart_path()));
    EXPECT_FALSE(entry_exists(plist_path()));
    // Read from the live process, so this proves the nice value took effect and not just that the
    // unit asks for it.
    EXPECT_EQ(::getpriority(PRIO_PROCESS, static_cast<id_t>(first)), 10);
    EXPECT_TRUE(renamed_in(watched_, "한글 문서.txt"));
    EXPECT_EQ(agent("status").out, status_text("True", "True", "True"));

    // A folder whose name needs the unit file's quoting: the helper restarts on the
    // new list and may write there.
    const std::string second_folder = home_.make_dir("둘째 50% a\\b \"q\"");
    ASSERT_TRUE(config_->add_checked_folder(second_folder));
    const auto restarted = agent("restart");
    ASSERT_EQ(restarted.exit_code, 0) << restarted.out;
    EXPECT_EQ(restarted.out, "Launch Agent가 재시작되었습니다.\n");
    // In the file the name reads 둘째 50%% a\\b \"q\": the percent sign and the backslash are
    // doubled, and each quote gets a backslash. The space and quote at the start and the quote at
    // the end of the searched text make it match a whole quoted entry.
    EXPECT_NE(read_text(unit_path()).find(" \"-" + home_.path() + "/둘째 50%% a\\\\b \\\"q\\\"\""),
              std::string::npos)
        << read_text(unit_path());
    const int second = wait_for_helper(first);
    ASSERT_GT(second, 0);
    EXPECT_FALSE(process_alive(first));
    EXPECT_TRUE(renamed_in(second_folder, "새 폴더 파일.txt"));

    const auto removed = agent("uninstall");
    ASSERT_EQ(removed.exit_code, 0) << removed.out;
    EXPECT_EQ(removed.out, "Launch Agent가 성공적으로 제거되었습니다.\n");
    EXPECT_TRUE(wait_until([&] { return !process_alive(second); }, 5s));
    EXPECT_FALSE(entry_exists(unit_path()));
    EXPECT_FALSE(entry_exists(wants_link()));
    // The manager itself has to have dropped the unit; a deleted file alone would not show that.
    EXPECT_EQ(manager_.show(kUnit, "LoadState"), "not-found");
    EXPECT_FALSE(config_->is_launch_agent_enabled());
    EXPECT_EQ(agent("status").out, status_text("False", "False", "False"));
}

TEST_F(SystemdAgent, KilledHelperIsStartedAgainAfterFiveSeconds) {
    ASSERT_EQ(agent("install").exit_code, 0);
    const int first = wait_for_helper();
    ASSERT_GT(first, 0);
    // Taken before the kill, so the measured time cannot come out shorter than the real delay;
    // 4900 ms leaves 100 ms of slack below the five seconds.
    const auto killed_at = std::chrono::steady_clock::now();
    ::kill(first, SIGKILL);
    const int second = wait_for_helper(first, 20s);
    ASSERT_GT(second, 0);
    EXPECT_GE(std::chrono::steady_clock::now() - killed_at, 4900ms);
    // NRestarts counts systemd's own automatic restarts, so 1 rules out both a start by other
    // means and a crash loop.
    EXPECT_EQ(manager_.show(kUnit, "NRestarts"), "1");
    EXPECT_TRUE(agent("status").out.find("  실행중: True\n") != std::string::npos);
}

TEST_F(SystemdAgent, SandboxLetsTheHelperWriteOnlyItsFolders) {
    const std::string odd = home_.make_dir("감시 100% -x \\y 'q'");
    ASSERT_TRUE(config_->add_checked_folder(odd));
    ASSERT_EQ(agent("install").exit_code, 0);
    const int pid = wait_for_helper();
    ASSERT_GT(pid, 0);
    TempDir outside;
    // A write as the helper's own file system sees it.
    auto can_write = [&](const std::string& folder) {
        // nsenter joins the helper's mount namespace, where the sandbox's restrictions apply. The
        // folder travels as $1 ("sh" fills $0), so quotes, backslashes and percent signs in its
        // name are not parsed as shell code.
        return run_process({"/usr/bin/nsenter", "--target", std::to_string(pid), "--mount", "--", "/bin/sh",
                            "-c", "echo x >\"$1/probe\"", "sh", folder})
                   .exit_code == 0;
    };
    EXPECT_TRUE(can_write(watched_));
    EXPECT_TRUE(can_write(odd));
    EXPECT_TRUE(can_write(home_.config_dir()));
    EXPECT_FALSE(can_write(home_.path()));
    EXPECT_FALSE(can_write(home_.make_dir("Documents")));
    EXPECT_FALSE(can_write(outside.path()));
    EXPECT_FALSE(entry_exists(home_.path() + "/probe"));
    EXPECT_FALSE(entry_exists(outside.path() + "/probe"));
}

TEST_F(SystemdAgent, ManagerThatEndsStopsTheHelperAsALogoutDoes) {
    ASSERT_EQ(agent("install").exit_code, 0);
    const int pid = wait_for_helper();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(manager_.exit_manager());
    EXPECT_TRUE(wait_until([&] { return !process_alive(pid); }, 5s));
    // Shows an orderly stop: a helper ended by SIGKILL could not have written this line.
    EXPECT_TRUE(logged("자동 체킹 중지"));
}

TEST_F(SystemdAgent, HelperInTheTrashRemovesItsUnit) {
    home_.make_dir(".Trash");
    const std::string trashed = home_.path() + "/.Trash/Sorvane.app";
    ASSERT_EQ(run_process({"/bin/cp", "-a", bundle_, trashed}).exit_code, 0);
    // Runs the copy's own agent, so that the unit names the helper in the trash. That helper may
    // remove the unit at once, so nothing here can rely on finding it after the install.
    const auto installed = run_process({trashed + "/Contents/MacOS/sorvane-agent", "install"},
                                       ProcessOptions{standin_env(home_.path()), "", "", 90s});
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    EXPECT_TRUE(wait_until(
        [&] { return !entry_exists(unit_path()) && manager_.show(kUnit, "LoadState") == "not-found"; }, 20s));
    EXPECT_TRUE(logged("앱 번들이 삭제(또는 휴지통 이동)됨 — LaunchAgent 자가 제거 시작"));
    EXPECT_FALSE(entry_exists(wants_link()));
    std::this_thread::sleep_for(6s); // past RestartSec: nothing starts it again
    EXPECT_EQ(manager_.main_pid(kUnit), 0);
}

// A folder that a unit file cannot name is an error, never a folder silently left out
// of the sandbox's writable ones.
TEST_F(SystemdAgent, FolderAUnitCannotNameFailsTheInstallClearly) {
    ASSERT_TRUE(config_->add_checked_folder(home_.make_dir("줄\n바꿈")));
    const auto run = agent("install");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, "Launch Agent 설치 실패: systemd 유닛에 쓸 수 없는 경로입니다 (제어 문자): " +
                           home_.path() + "/줄\\x0A바꿈\n");
    // The failed install leaves nothing behind: no file, no loaded unit, no enabled flag in the
    // settings.
    EXPECT_FALSE(entry_exists(unit_path()));
    EXPECT_EQ(manager_.show(kUnit, "LoadState"), "not-found");
    EXPECT_FALSE(config_->is_launch_agent_enabled());
}

// The helper's path needs the unit file's quoting too: "%" is a specifier there, and a
// "$" that is doubled would not name the program any more.
TEST_F(SystemdAgent, BundleUnderAnOddPathStartsItsOwnHelper) {
    const std::string odd = home_.make_dir("앱 $HOME 50% -x") + "/Sorvane.app";
    ASSERT_EQ(run_process({"/bin/cp", "-a", bundle_, odd}).exit_code, 0);
    const auto installed = run_process({odd + "/Contents/MacOS/sorvane-agent", "install"},
                                       ProcessOptions{{"HOME=" + home_.path()}, "", "", 90s});
    ASSERT_EQ(installed.exit_code, 0) << installed.out;
    const int pid = wait_for_helper();
    ASSERT_GT(pid, 0) << read_text(unit_path());
    std::error_code ec;
    // Names the program file that really runs; a pid alone would also be there if the original
    // bundle's helper had started. A failed read gives an empty path and so fails the comparison.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string(),
              odd + "/Contents/MacOS/Sorvane-Helper");
    EXPECT_TRUE(renamed_in(watched_, "이상한 경로.txt"));
}

class SystemdAgentAfterStandIn : public SystemdAgent {
protected:
    bool start_manager_at_once() const override { return false; }
};

TEST_F(SystemdAgentAfterStandIn, AgentOfTheStandInIsMovedOverOnce) {
    ASSERT_EQ(agent("install").exit_code, 0); // no manager yet: the stand-in runs it
    const int standin_helper = helper_pid();
    ASSERT_GT(standin_helper, 0);
    ASSERT_TRUE(entry_exists(autostart_path()));
    start_manager();

    // A plain status call does the move: it reports the new unit path on stderr, while stdout
    // already describes the agent as running under systemd.
    const auto first = agent("status");
    EXPECT_EQ(first.err, "LaunchAgent를 systemd 사용자 유닛으로 옮김: " + unit_path() + "\n");
    EXPECT_EQ(first.out, status_text("True", "True", "True"));
    EXPECT_FALSE(process_alive(standin_helper));
    EXPECT_EQ(launchctl(home_.path(), {"list", kLabel}).exit_code, 113);
    EXPECT_FALSE(entry_exists(plist_path()));
    EXPECT_FALSE(entry_exists(autostart_path()));
    ASSERT_GT(wait_for_helper(), 0);
    EXPECT_TRUE(renamed_in(watched_, "옮긴 뒤.txt"));
    EXPECT_EQ(agent("status").out, status_text("True", "True", "True"));
}

} // namespace
} // namespace sorvane::test
