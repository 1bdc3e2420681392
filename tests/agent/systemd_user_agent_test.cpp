// The launch agent manager where a user manager answers: against a scripted systemctl,
// the runs it makes, its messages and the flag. (tests/systemd/ runs the real one.)
#include "agent/launch_agent_manager.h"
#include "platform/systemd_user.h"
#include "shared/build_settings.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace sorvane {
namespace {

using test::read_text;
using test::write_text;

// The tests let a real LaunchAgentManager run a shell script in place of systemctl, then compare
// the logged command lines, the result message, the unit file and the configuration flag.
// FakeSystemctl owns the script's directory and holds PATH for its lifetime, while the fixture
// pairs it with a temporary home and builds the manager on first use. Answers must be set before
// the call that runs systemctl, because the script reads its answer files at each run, and they
// stay in force until overwritten.
const std::string kUnit = std::string(build::kAgentLabel) + ".service";

// systemctl first on PATH: records "<args after --user>" per call and answers each
// sub-command from <sub>.out, <sub>.err, <sub>.status, or hangs when <sub>.hang exists.
class FakeSystemctl {
public:
    // An unset PATH is saved as empty and comes back that way. The script's shift drops "--user",
    // so "$1" is the sub-command that names the answer files. A call is logged before the hang
    // check, so one that never returns is still recorded.
    FakeSystemctl() : previous_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        write_text(
            dir_.path() + "/systemctl",
            "#!/bin/sh\nd=$(dirname \"$0\")\nshift\necho \"$*\" >>\"$d/calls\"\n"
            "[ -f \"$d/$1.hang\" ] && exec sleep 600\n"
            "[ -f \"$d/$1.out\" ] && cat \"$d/$1.out\"\n[ -f \"$d/$1.err\" ] && cat \"$d/$1.err\" >&2\n"
            "[ -f \"$d/$1.status\" ] && exit \"$(cat \"$d/$1.status\")\"\nexit 0\n");
        std::filesystem::permissions(dir_.path() + "/systemctl", std::filesystem::perms::owner_all);
        ::setenv("PATH", (dir_.path() + ":/usr/bin:/bin").c_str(), 1);
        // Sub-commands without answer files print nothing and exit 0, so a test scripts just the
        // ones it cares about. This one needs its word on stdout.
        answer("is-system-running", 0, "running\n");
    }
    ~FakeSystemctl() { ::setenv("PATH", previous_path_.c_str(), 1); }

    // All three files are rewritten, so an earlier error text or status does not leak into the
    // next answer. A hang file stays, and the script tests it first, so it wins over an answer for
    // the same sub-command.
    void answer(const std::string& sub, int status, const std::string& out, const std::string& err = "") {
        write_text(dir_.path() + "/" + sub + ".status", std::to_string(status));
        write_text(dir_.path() + "/" + sub + ".out", out);
        write_text(dir_.path() + "/" + sub + ".err", err);
    }
    // The script reaches sleep through exec, so the process the caller started is itself the
    // sleeper and killing it leaves no child behind.
    void hang(const std::string& sub) { write_text(dir_.path() + "/" + sub + ".hang", ""); }
    std::string calls() const {
        return test::exists(dir_.path() + "/calls") ? read_text(dir_.path() + "/calls") : "";
    }
    void clear_calls() { std::filesystem::remove(dir_.path() + "/calls"); }

private:
    test::TempDir dir_;
    std::string previous_path_;
};

TEST(UserManagerRunning, OnlyARunningOrDegradedManagerCounts) {
    FakeSystemctl fake;
    // "degraded" and "starting" both exit 1 but count differently, so the printed word decides and
    // not the exit status.
    for (const auto& [state, status, counts] : std::vector<std::tuple<std::string, int, bool>>{
             {"running", 0, true},
             {"degraded", 1, true},
             {"starting", 1, false},
             {"offline", 1, false},
             {"", 1, false},
         }) {
        fake.answer("is-system-running", status, state + "\n");
        EXPECT_EQ(user_manager_running(std::chrono::seconds(5)), counts) << state;
    }
    fake.hang("is-system-running");
    EXPECT_FALSE(user_manager_running(std::chrono::milliseconds(300)));
}

class SystemdManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        macos_ = home_.make_dir("Applications/Sorvane.app/Contents/MacOS");
        write_text(macos_ + "/Sorvane-Helper", "#!/bin/sh\n");
    }
    // The timeout counts only in the call that builds the manager; later calls return the existing
    // one whatever they pass.
    LaunchAgentManager& manager(int timeout = LaunchAgentManager::kDefaultTimeoutSeconds) {
        if (!manager_) {
            manager_ = std::make_unique<LaunchAgentManager>(home_.path(), macos_ + "/Sorvane", out_, timeout);
        }
        return *manager_;
    }
    std::string unit_path() const { return home_.path() + "/.config/systemd/user/" + kUnit; }
    // The configuration flag as the manager left it on disk.
    bool flag() {
        manager();
        return ConfigManager(home_.path()).is_launch_agent_enabled();
    }

    test::TempHome home_;
    FakeSystemctl fake_;
    std::ostringstream out_;
    std::string macos_;
    // Declared last, so it is destroyed first, while the home, the scripted systemctl and the
    // stream it was given still exist.
    std::unique_ptr<LaunchAgentManager> manager_;
};

TEST_F(SystemdManagerTest, InstallWritesEnablesAndSetsTheFlag) {
    const OperationResult result = manager().install_launch_agent();
    EXPECT_TRUE(result.success) << result.message;
    EXPECT_EQ(result.message, "Launch Agent가 성공적으로 설치되었습니다.");
    // The old unit is stopped and the files are reloaded before "enable --now", so systemd starts
    // the unit from the new text.
    EXPECT_EQ(fake_.calls(),
              "is-system-running\nstop " + kUnit + "\ndaemon-reload\nenable --now " + kUnit + "\n");
    EXPECT_NE(read_text(unit_path()).find("\nExecStart=\"" + macos_ + "/Sorvane-Helper\"\n"),
              std::string::npos);
    EXPECT_TRUE(flag());
    EXPECT_FALSE(test::exists(home_.path() + "/Library/LaunchAgents/" + build::kAgentLabel + ".plist"));
    EXPECT_FALSE(test::exists(home_.path() + "/.config/autostart/" + build::kAgentLabel + ".desktop"));

    fake_.clear_calls();
    EXPECT_TRUE(manager().uninstall_launch_agent().success);
    // The same manager object does the removal, and it does not ask is-system-running a second
    // time.
    EXPECT_EQ(fake_.calls(), "disable --now " + kUnit + "\ndaemon-reload\n");
    EXPECT_FALSE(test::exists(unit_path()));
    EXPECT_FALSE(flag());
}

TEST_F(SystemdManagerTest, FailedOrHangingEnableIsALoadFailureWithTheFlagOff) {
    fake_.answer("enable", 1, "", "Failed to enable unit: boom\n");
    OperationResult result = manager().install_launch_agent();
    EXPECT_FALSE(result.success);
    // The message is a fixed prefix plus systemctl's stderr, with its newline kept.
    EXPECT_EQ(result.message, "Launch Agent 로드 실패: Failed to enable unit: boom\n");
    EXPECT_TRUE(test::exists(unit_path()));
    EXPECT_FALSE(flag());

    // The next part needs a limit of one second, which only a newly built manager takes. The
    // failing answer for enable is still there, but the hang comes first.
    manager_.reset();
    fake_.hang("enable");
    result = manager(1).install_launch_agent();
    EXPECT_EQ(result.message, "Launch Agent 로드 실패: systemctl 실행 시간 초과 (1s)");
    EXPECT_FALSE(flag());
}

TEST_F(SystemdManagerTest, StatusReadsTheUnitFileAndTheManagersState) {
    struct Case {
        std::string shown;
        bool running;
    };
    for (const Case& c :
         {Case{"ActiveState=active\nMainPID=4242\n", true},
          // waiting to start it again after a crash
          Case{"MainPID=0\nActiveState=activating\n", true}, Case{"ActiveState=active\nMainPID=0\n", false},
          Case{"ActiveState=failed\nMainPID=0\n", false}, Case{"ActiveState=inactive\nMainPID=0\n", false}}) {
        // One manager serves all the cases, so status() has to ask systemctl again each time.
        // Process id 0 means running with "activating" but not with "active", and the two
        // properties may come in either order.
        fake_.answer("show", 0, c.shown);
        const LaunchAgentStatus status = manager().status();
        EXPECT_EQ(status.running, c.running) << c.shown;
        // No test step installed anything, so this stays false even where running is true: the two
        // come from different sources.
        EXPECT_FALSE(status.installed);
        EXPECT_EQ(status.plist_path, unit_path());
        EXPECT_EQ(status.supervisor, "systemd 사용자 관리자");
    }
}

} // namespace
} // namespace sorvane
