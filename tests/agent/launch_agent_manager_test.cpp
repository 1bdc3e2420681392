// LaunchAgentManager against a scripted launchctl: the runs it makes, its messages,
// the configuration flag and the property list it leaves behind.
#include "agent/launch_agent_manager.h"
#include "agent/plist_writer.h"
#include "platform/xdg_autostart.h"
#include "shared/build_settings.h"
#include "shared/file_io.h"
#include "tests/agent/fake_launchctl.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace sorvane {

namespace {

using namespace std::chrono_literals;
using test::read_text;
using test::write_text;

const std::string kLabel = build::kAgentLabel;
// launchd names a user's login domain gui/<uid>, so the expected calls depend on who runs the
// tests.
const std::string kUid = std::to_string(::getuid());

class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        macos_ = home_.make_dir("Applications/Sorvane.app/Contents/MacOS");
        helper_ = macos_ + "/Sorvane-Helper";
        write_text(helper_, "#!/bin/sh\n");
    }

    // Built on first use, because construction already acts: it creates the LaunchAgents folder
    // and removes a legacy agent. Tests can therefore prepare files or PATH beforehand. The
    // timeout counts on the first call in a test; later calls return the existing manager and
    // ignore it.
    LaunchAgentManager& manager(int timeout = LaunchAgentManager::kDefaultTimeoutSeconds) {
        if (!manager_) {
            manager_ = std::make_unique<LaunchAgentManager>(home_.path(), macos_ + "/Sorvane", out_, timeout);
        }
        return *manager_;
    }

    std::string plist_path() const { return home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"; }
    std::string autostart_path() const { return home_.path() + "/.config/autostart/" + kLabel + ".desktop"; }
    // The configuration flag as the manager left it on disk.
    bool flag() {
        manager();
        return ConfigManager(home_.path()).is_launch_agent_enabled();
    }
    void switch_flag_on() {
        manager();
        ASSERT_TRUE(ConfigManager(home_.path()).set_launch_agent_enabled(true));
    }
    std::string bootstrap_call() const { return "bootstrap gui/" + kUid + " " + plist_path(); }
    std::string bootout_call() const { return "bootout gui/" + kUid + "/" + kLabel; }

    test::TempHome home_;
    test::FakeLaunchctl fake_;
    std::ostringstream out_;
    std::string macos_;
    std::string helper_;
    // Declared last so that it is destroyed first, while the stream, the scripted launchctl and
    // the home it was built on still exist.
    std::unique_ptr<LaunchAgentManager> manager_;
};

// The label names the property list and both launchctl targets: the domain in the
// bootstrap, the service in the bootout.
TEST_F(ManagerTest, PathsAndTargetsFollowTheLabel) {
    EXPECT_EQ(kLabel, std::string(build::kBundleIdentifier) + ".helper");
    auto& m = manager();
    EXPECT_TRUE(std::filesystem::is_directory(home_.path() + "/Library/LaunchAgents"));
    EXPECT_EQ(m.helper_path(), helper_);
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_EQ(m.create_plist_content()["Label"], kLabel);

    ASSERT_TRUE(m.install_launch_agent().success);
    EXPECT_EQ(m.status().plist_path, plist_path());
    ASSERT_TRUE(m.uninstall_launch_agent().success);
    EXPECT_EQ(fake_.calls(),
              (std::vector<std::string>{"bootstrap gui/" + kUid + " " + plist_path(), "list " + kLabel,
                                        "bootout gui/" + kUid + "/" + kLabel}));
}

TEST_F(ManagerTest, PropertyListHoldsTheAgentsKeysInOrder) {
    const Json plist = manager().create_plist_content();
    std::vector<std::string> keys;
    for (const auto& item : plist.items()) {
        keys.push_back(item.key());
    }
    // The keys are expected in alphabetical order, and the comparison also fails on an extra or
    // missing key.
    EXPECT_EQ(keys, (std::vector<std::string>{"EnvironmentVariables", "KeepAlive", "Label", "ProcessType",
                                              "ProgramArguments", "RunAtLoad", "StandardErrorPath",
                                              "StandardOutPath", "ThrottleInterval", "WorkingDirectory"}));
    EXPECT_EQ(plist["EnvironmentVariables"], (Json{{"PATH", "/usr/local/bin:/usr/bin:/bin"}}));
    // launchd starts the helper again after a failed exit, but not after it ends with status 0, so
    // a helper that quits on purpose stays down.
    EXPECT_EQ(plist["KeepAlive"], (Json{{"SuccessfulExit", false}}));
    EXPECT_EQ(plist["Label"], kLabel);
    EXPECT_EQ(plist["ProcessType"], "Background");
    EXPECT_EQ(plist["ProgramArguments"], Json::array({helper_}));
    EXPECT_EQ(plist["RunAtLoad"], true);
    EXPECT_EQ(plist["StandardErrorPath"], home_.config_dir() + "/launch_agent_error.log");
    EXPECT_EQ(plist["StandardOutPath"], home_.config_dir() + "/launch_agent_out.log");
    // At least five seconds pass between two starts, which slows down a helper that keeps
    // crashing.
    EXPECT_EQ(plist["ThrottleInterval"], 5);
    EXPECT_EQ(plist["WorkingDirectory"], home_.path());
}

TEST_F(ManagerTest, InstallWritesThePropertyListAndBootstraps) {
    const OperationResult result = manager().install_launch_agent();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "Launch Agent가 성공적으로 설치되었습니다.");
    // There is no bootout on a first install: without a property list there is no earlier agent to
    // remove.
    EXPECT_EQ(fake_.calls(), std::vector<std::string>{bootstrap_call()});
    std::string error;
    EXPECT_EQ(read_text(plist_path()), render_plist_xml(manager().create_plist_content(), &error));
    EXPECT_TRUE(flag());
}

TEST_F(ManagerTest, InstallOverAnInstalledAgentBootsItOutFirst) {
    ASSERT_TRUE(manager().install_launch_agent().success);
    // Drops the first install's calls so that the comparison below shows the second one alone.
    fake_.clear_calls();
    const OperationResult result = manager().install_launch_agent();
    EXPECT_TRUE(result.success);
    // The old agent has to leave the domain first, since launchd refuses to bootstrap a label that
    // is already loaded. A bootout that succeeds is not followed by unload.
    EXPECT_EQ(fake_.calls(), (std::vector<std::string>{bootout_call(), bootstrap_call()}));
    EXPECT_TRUE(test::exists(plist_path()));
    EXPECT_TRUE(flag());
}

TEST_F(ManagerTest, InstallWithoutTheHelperRemovesTheOldAgent) {
    ASSERT_TRUE(manager().install_launch_agent().success);
    ::unlink(helper_.c_str());
    // The install fails, yet it still takes the earlier agent away, so no property list is left
    // pointing at a helper that is gone.
    const OperationResult result = manager().install_launch_agent();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Helper 파일을 찾을 수 없습니다: " + helper_);
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_FALSE(flag());
}

TEST_F(ManagerTest, InstallFallsBackToLoadAndConfirmsItWithList) {
    fake_.answer("bootstrap", 5, "Bootstrap failed: 5: Input/output error\n");
    const OperationResult result = manager().install_launch_agent();
    EXPECT_TRUE(result.success) << result.message;
    // The exit status of load is not enough to call the install a success; list has to find the
    // label as well. The fake answers both with status 0 here.
    EXPECT_EQ(fake_.calls(),
              (std::vector<std::string>{bootstrap_call(), "load " + plist_path(), "list " + kLabel}));
    EXPECT_TRUE(flag());
}

// Recent launchctl versions exit 0 from a load that failed; only `list` tells.
TEST_F(ManagerTest, LoadThatExitsZeroWithoutRegisteringIsAFailure) {
    fake_.answer("bootstrap", 5, "Bootstrap failed: 5: Input/output error\n");
    fake_.answer("load", 0, "Load failed: 5: Input/output error\n");
    fake_.answer("list", 113, "Could not find service \"" + kLabel + "\" in domain for port\n");
    // The install round runs first and leaves its property list in place, so the restart round
    // works on an agent that is installed but not loaded. Both must report the text that load
    // printed, not the one from list.
    for (const bool restart : {false, true}) {
        const OperationResult result =
            restart ? manager().restart_launch_agent() : manager().install_launch_agent();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message,
                  std::string(restart ? "Launch Agent 재시작 실패: " : "Launch Agent 로드 실패: ") +
                      "Load failed: 5: Input/output error\n");
    }
    EXPECT_TRUE(test::exists(plist_path()));
    EXPECT_FALSE(flag());
}

TEST_F(ManagerTest, InstallReportsTheLoadErrorWhenBothRegistrationsFail) {
    fake_.answer("bootstrap", 5, "Bootstrap failed: 5: Input/output error\n");
    fake_.answer("load", 1, "Load failed: 5: Input/output error\n");
    const OperationResult result = manager().install_launch_agent();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Launch Agent 로드 실패: Load failed: 5: Input/output error\n");
    EXPECT_TRUE(test::exists(plist_path())); // stays, installed but not loaded
    EXPECT_FALSE(flag());
}

// Without launchctl an install writes nothing: no property list, no login item.
TEST_F(ManagerTest, MissingLaunchctlIsReportedPerOperation) {
    manager();
    // Destroyed at the end of the test body, before the fixture's fake_, so PATH is put back in
    // the right order. The test needs a system with no launchctl in /usr/bin or /bin.
    test::NoLaunchctl no_launchctl;
    // The manager runs from a bundle in Applications, so the first place it looks is the launchd
    // folder next to that bundle, and the message names this path.
    const std::string beside = home_.path() + "/Applications/launchd/launchctl";
    const std::string missing = "launchctl을 찾을 수 없습니다: '" + beside + "'에도 PATH에도 없습니다";
    EXPECT_EQ(manager().install_launch_agent().message, "Launch Agent 설치 실패: " + missing);
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_FALSE(test::exists(autostart_path()));
    EXPECT_EQ(manager().restart_launch_agent().message, "Launch Agent 재시작 실패: " + missing);
    // Without this file the uninstall would succeed without calling launchctl at all, and the
    // missing program would go unnoticed.
    write_text(plist_path(), "<plist/>"); // an agent installed earlier cannot be removed either
    EXPECT_EQ(manager().uninstall_launch_agent().message, "Launch Agent 제거 실패: " + missing);
    EXPECT_FALSE(manager().is_launch_agent_running());
}

// The login item runs the login step beside the launchctl in use; it comes with the
// agent and goes with it.
TEST_F(ManagerTest, TheLoginItemFollowsTheAgent) {
    ASSERT_TRUE(manager().install_launch_agent().success);
    // The expected path is launchd-login in the folder where launchctl was found. The fake does
    // not provide that program; the test compares just the text of the entry.
    EXPECT_EQ(read_text(autostart_path()), render_autostart_entry({fake_.dir() + "/launchd-login"}));
    ::unlink(autostart_path().c_str());
    ASSERT_TRUE(manager().restart_launch_agent().success);
    EXPECT_TRUE(test::exists(autostart_path())) << "a restart brings a missing login item back";
    ASSERT_TRUE(manager().uninstall_launch_agent().success);
    EXPECT_FALSE(test::exists(autostart_path()));
    // Removing without a property list still takes a login item left behind.
    write_text(autostart_path(), "[Desktop Entry]\n");
    ASSERT_TRUE(manager().uninstall_launch_agent().success);
    EXPECT_FALSE(test::exists(autostart_path()));
}

TEST_F(ManagerTest, ALoginItemThatCannotBeWrittenLeavesNoPropertyList) {
    // A plain file named .config keeps the autostart folder from being created, so the login item
    // cannot be written.
    write_text(home_.path() + "/.config", "a file where the folder belongs");
    const OperationResult result = manager().install_launch_agent();
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(result.message.starts_with("Launch Agent 설치 실패: ")) << result.message;
    // A failed install must not leave half an agent, a property list without the login item that
    // goes with it.
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_FALSE(flag());
}

// A packaged build uses the stand-in installed beside its bundle, not the search path.
TEST_F(ManagerTest, APackagedBuildUsesTheStandInBesideItsBundle) {
    const std::string standin = home_.make_dir("Applications/launchd");
    // The script logs to launchctl.calls next to itself, and echo joins the arguments with spaces
    // and ends the line, hence the single call plus line end expected below.
    write_text(standin + "/launchctl", "#!/bin/sh\necho \"$@\" >>\"$0.calls\"\n");
    std::filesystem::permissions(standin + "/launchctl", std::filesystem::perms::owner_all);
    ASSERT_TRUE(manager().install_launch_agent().success);
    // The fake comes first on PATH, so an empty list proves that the copy beside the bundle won.
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_EQ(read_text(standin + "/launchctl.calls"), bootstrap_call() + "\n");
    EXPECT_EQ(read_text(autostart_path()), render_autostart_entry({standin + "/launchd-login"}));
}

TEST_F(ManagerTest, UninstallWithoutPropertyListRunsNothing) {
    switch_flag_on();
    const OperationResult result = manager().uninstall_launch_agent();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "Launch Agent가 성공적으로 제거되었습니다.");
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_FALSE(flag());
}

TEST_F(ManagerTest, UninstallUnloadsWhenBootoutFailsAndDeletesThePropertyList) {
    ASSERT_TRUE(manager().install_launch_agent().success);
    fake_.clear_calls();
    // Both ways of unloading fail here, as they may for an agent that is not loaded. That must not
    // stop the uninstall: the property list goes and the result is still a success.
    fake_.answer("bootout", 3, "Boot-out failed: 3: No such process\n");
    fake_.answer("unload", 5, "Unload failed: 5: Input/output error\n");
    EXPECT_TRUE(manager().uninstall_launch_agent().success);
    EXPECT_EQ(fake_.calls(), (std::vector<std::string>{bootout_call(), "unload " + plist_path()}));
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_FALSE(flag());
}

TEST_F(ManagerTest, UninstallThatCannotDeleteReportsTheError) {
    // A folder that is not empty stands where the property list belongs, so it counts as present
    // but deleting it as a file fails with error 21.
    std::filesystem::create_directories(plist_path() + "/blocker");
    const OperationResult result = manager().uninstall_launch_agent();
    EXPECT_FALSE(result.success);
    EXPECT_TRUE(
        result.message.starts_with("Launch Agent 제거 실패: [Errno 21] Is a directory: '" + plist_path()))
        << result.message;
}

TEST_F(ManagerTest, RestartBootsOutAndBootstrapsWithoutTouchingTheConfiguration) {
    ASSERT_TRUE(manager().install_launch_agent().success);
    fake_.clear_calls();
    // Kept to show that a restart leaves the installed property list exactly as it was.
    const std::string plist_before = read_text(plist_path());
    const OperationResult result = manager().restart_launch_agent();
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, "Launch Agent가 재시작되었습니다.");
    EXPECT_EQ(fake_.calls(), (std::vector<std::string>{bootout_call(), bootstrap_call()}));
    EXPECT_EQ(read_text(plist_path()), plist_before);
    EXPECT_TRUE(flag());
}

TEST_F(ManagerTest, RestartWithoutPropertyListFailsWithTheLoadError) {
    switch_flag_on();
    const std::string config_before = read_text(home_.config_path());
    fake_.answer("bootstrap", 5, "Bootstrap failed: 5: Input/output error\n");
    fake_.answer("load", 1, "Load failed: 5: Input/output error\n");
    const OperationResult result = manager().restart_launch_agent();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Launch Agent 재시작 실패: Load failed: 5: Input/output error\n");
    EXPECT_EQ(fake_.calls(), (std::vector<std::string>{bootstrap_call(), "load " + plist_path()}));
    EXPECT_EQ(read_text(home_.config_path()), config_before);
}

TEST_F(ManagerTest, StatusReportsFileListAndFlagSeparately) {
    ASSERT_TRUE(manager().install_launch_agent().success);
    fake_.answer("list", 113, "Could not find service\n");
    const LaunchAgentStatus status = manager().status();
    EXPECT_TRUE(status.installed);
    EXPECT_FALSE(status.running);
    EXPECT_TRUE(status.enabled_in_config);
    EXPECT_EQ(status.plist_path, plist_path());
    EXPECT_EQ(status.script_path, helper_);

    fake_.answer("list", 0, "", "{\n};\n");
    EXPECT_TRUE(manager().status().running);
}

// A run that times out reads as a failed one (status 1, the time-out note as its
// error): the bootstrap that hangs falls back to load, whose hang is the error shown.
TEST_F(ManagerTest, HangingLaunchctlIsKilledAndReadsAsTimeOut) {
    manager(1);
    fake_.hang("bootstrap");
    fake_.hang("load");
    const auto started = std::chrono::steady_clock::now();
    const OperationResult result = manager().restart_launch_agent();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, "Launch Agent 재시작 실패: launchctl 실행 시간 초과 (1s)");
    EXPECT_EQ(fake_.calls(), (std::vector<std::string>{bootstrap_call(), "load " + plist_path()}));
    const TimeoutResult timeout(15);
    EXPECT_EQ(timeout.returncode, 1);
    EXPECT_EQ(timeout.stdout_text, "");
    EXPECT_EQ(timeout.stderr_text, "launchctl 실행 시간 초과 (15s)");
    // Each child was killed and reaped, not left behind.
    for (const char* subcommand : {"bootstrap", "load"}) {
        const int pid = fake_.hung_pid(subcommand);
        ASSERT_GT(pid, 0) << subcommand;
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << subcommand;
    }
}

TEST_F(ManagerTest, HangingListMeansNotRunning) {
    fake_.hang("list");
    // The one-second limit keeps the test short. It takes effect because this is the first
    // manager() call in the test.
    EXPECT_FALSE(manager(1).is_launch_agent_running());
}

TEST_F(ManagerTest, LegacyAgentIsRemovedOnceAtConstruction) {
    const std::string legacy =
        home_.make_dir("Library/LaunchAgents") + "/" + build::kLegacyAgentLabel + ".plist";
    // Has to exist before the first manager() call, since the removal happens during construction.
    write_text(legacy, "<plist/>");
    manager();
    // Unload runs even though the fake answers bootout with status 0, unlike the replacement of a
    // current agent, where a bootout that works is enough.
    EXPECT_EQ(fake_.calls(), (std::vector<std::string>{"bootout gui/" + kUid + "/" + build::kLegacyAgentLabel,
                                                       "unload " + legacy}));
    EXPECT_FALSE(test::exists(legacy));
    EXPECT_EQ(out_.str(), "구버전 LaunchAgent 제거: " + legacy + "\n");

    fake_.clear_calls();
    std::ostringstream second_out;
    // A second manager on the same home finds no legacy file, so it calls nothing and prints
    // nothing.
    LaunchAgentManager second(home_.path(), macos_ + "/Sorvane", second_out);
    EXPECT_TRUE(fake_.calls().empty());
    EXPECT_EQ(second_out.str(), "");
}

TEST_F(ManagerTest, LegacyFileGoesEvenWithoutLaunchctl) {
    const std::string legacy =
        home_.make_dir("Library/LaunchAgents") + "/" + build::kLegacyAgentLabel + ".plist";
    write_text(legacy, "<plist/>");
    test::NoLaunchctl no_launchctl;
    // Neither legacy call can run now, but construction must not throw and the file must still be
    // deleted, or a later login could load the old agent again.
    manager();
    EXPECT_FALSE(test::exists(legacy));
    EXPECT_EQ(out_.str(), "구버전 LaunchAgent 제거: " + legacy + "\n");
}

TEST_F(ManagerTest, UncreatableLaunchAgentsFolderReachesTheCaller) {
    write_text(home_.make_dir("Library") + "/LaunchAgents", "a file in the way");
    // The constructor does not swallow this error, so whoever builds a manager has to handle the
    // exception.
    EXPECT_THROW(manager(), std::system_error);
}

class ManagerLogsTest : public ManagerTest {
protected:
    // Lines are numbered from 1, so the first line that comes back shows how many were cut off.
    void write_lines(const std::string& path, int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) {
            text += "line " + std::to_string(i) + "\n";
        }
        write_text(path, text);
    }
};

TEST_F(ManagerLogsTest, ReturnsTheLastLinesWithTheirEnds) {
    manager();
    write_lines(home_.config_dir() + "/launch_agent_out.log", 10);
    write_lines(home_.config_dir() + "/launch_agent_error.log", 60);
    write_text(home_.log_path(), "a\r\nb\rc");
    const LaunchAgentLogs logs = manager().logs();
    ASSERT_EQ(logs.stdout_lines.size(), 10u);
    EXPECT_EQ(logs.stdout_lines.front(), "line 1\n");
    ASSERT_EQ(logs.stderr_lines.size(), 50u);
    EXPECT_EQ(logs.stderr_lines.front(), "line 11\n");
    EXPECT_EQ(logs.stderr_lines.back(), "line 60\n");
    EXPECT_EQ(logs.app_log, (std::vector<std::string>{"a\n", "b\n", "c"}));
    EXPECT_EQ(manager().logs(3).stderr_lines,
              (std::vector<std::string>{"line 58\n", "line 59\n", "line 60\n"}));
}

TEST_F(ManagerLogsTest, MissingFilesGiveEmptyLists) {
    const LaunchAgentLogs logs = manager().logs();
    EXPECT_TRUE(logs.stdout_lines.empty());
    EXPECT_TRUE(logs.stderr_lines.empty());
    EXPECT_TRUE(logs.app_log.empty());
    EXPECT_EQ(out_.str(), "");
}

TEST_F(ManagerLogsTest, UndecodableFileStopsTheQueryWithANote) {
    manager();
    write_lines(home_.config_dir() + "/launch_agent_out.log", 2);
    write_text(home_.config_dir() + "/launch_agent_error.log", "ok\nbad \xff byte\n");
    write_lines(home_.log_path(), 2);
    const LaunchAgentLogs logs = manager().logs();
    EXPECT_EQ(logs.stdout_lines.size(), 2u);
    EXPECT_TRUE(logs.stderr_lines.empty());
    EXPECT_TRUE(logs.app_log.empty());
    EXPECT_EQ(out_.str(), "로그 조회 실패: 'utf-8' codec can't decode byte 0xff in position 7\n");
}

} // namespace
} // namespace sorvane
