// The sorvane-agent front end: command words, texts and exit statuses.
#include "agent/agent_cli.h"
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "tests/agent/fake_launchctl.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

// Runs the front end inside the test process, against a temporary home and a fake launchctl. Each
// run builds its own manager when the front end asks for one, so what carries over between
// commands lives in the home and the fake.
class AgentCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        macos_ = home_.make_dir("Applications/Sorvane.app/Contents/MacOS");
        // The manager is given a sorvane-agent path in this same folder, and the status test
        // expects this file's path in the output.
        test::write_text(macos_ + "/Sorvane-Helper", "");
    }

    int run(const std::vector<std::string>& args) {
        // Both streams are emptied first, so an expectation sees the output of the latest command
        // only. managers_built_ is not reset and counts across runs.
        out_.str("");
        err_.str("");
        // The manager is handed over as a factory, so the count shows whether the front end asked
        // for one at all. The manager's own stream is kept apart from the two that the tests
        // compare.
        return run_agent_cli(args, out_, err_, [this] {
            ++managers_built_;
            return std::make_unique<LaunchAgentManager>(home_.path(), macos_ + "/sorvane-agent",
                                                        manager_out_);
        });
    }

    std::string plist_path() const {
        return home_.path() + "/Library/LaunchAgents/" + build::kAgentLabel + ".plist";
    }

    test::TempHome home_;
    test::FakeLaunchctl fake_;
    std::string macos_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::ostringstream manager_out_;
    int managers_built_ = 0;
};

// Help, version and every command line that cannot be understood are answered before
// any manager is built (which would clean up and touch the home).
TEST_F(AgentCliTest, OptionsAndUsageErrorsBuildNoManager) {
    const std::string usage_head = "사용법: sorvane-agent [옵션] install|uninstall|status|restart\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_starts; // empty: nothing on stdout
        std::string err_starts; // empty: nothing on stderr
    };
    // The rows also fix which rule wins: help over a stray word after it, an unknown option over a
    // valid command. Command words are lower-cased before they are reported, "Í" included, a byte
    // that is not UTF-8 is shown as "\xFF", and after "--" a word with a leading dash is a
    // command.
    const Case cases[] = {
        {{"--help"}, 0, usage_head, ""},
        {{"-h", "bogus"}, 0, usage_head, ""},
        {{"--version"}, 0, std::string("sorvane-agent ") + build::kVersion + "\n", ""},
        {{"-V"}, 0, std::string("sorvane-agent ") + build::kVersion + "\n", ""},
        {{}, 2, "", "sorvane-agent: 인자가 부족합니다\n" + usage_head},
        {{"status", "install"}, 2, "", "sorvane-agent: 명령은 하나만 지정할 수 있습니다\n" + usage_head},
        {{"--bogus"}, 2, "", "sorvane-agent: 알 수 없는 옵션: --bogus\n" + usage_head},
        {{"-x", "status"}, 2, "", "sorvane-agent: 알 수 없는 옵션: -x\n" + usage_head},
        {{"FooBar"}, 2, "", "sorvane-agent: 알 수 없는 명령: foobar\n" + usage_head},
        {{"ÍNSTALL"}, 2, "", "sorvane-agent: 알 수 없는 명령: ínstall\n"},
        {{"BAD\xff"}, 2, "", "sorvane-agent: 알 수 없는 명령: bad\\xFF\n"},
        {{"--", "-status"}, 2, "", "sorvane-agent: 알 수 없는 명령: -status\n"},
    };
    for (const Case& c : cases) {
        // Stands for argv[0]. Its folder must not show up in the texts, which are expected to
        // start with the bare program name.
        std::vector<std::string> args = {"/some/where/sorvane-agent"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(args), c.status);
        EXPECT_TRUE(out_.str().starts_with(c.out_starts)) << out_.str();
        // Every string starts with the empty string, so the check above cannot catch unwanted
        // output. Comparing emptiness does: text on stderr after "--help" would pass starts_with
        // and fail here.
        EXPECT_EQ(out_.str().empty(), c.out_starts.empty()) << out_.str();
        EXPECT_TRUE(err_.str().starts_with(c.err_starts)) << err_.str();
        EXPECT_EQ(err_.str().empty(), c.err_starts.empty()) << err_.str();
    }
    // Checked once after the loop, because the count runs over all the cases.
    EXPECT_EQ(managers_built_, 0);
}

TEST_F(AgentCliTest, OperationsPrintTheirMessageAndExitByOutcome) {
    // The mixed spellings here and below show that command words are accepted in any case.
    EXPECT_EQ(run({"sorvane-agent", "Install"}), 0);
    EXPECT_EQ(out_.str(), "Launch Agent가 성공적으로 설치되었습니다.\n");
    EXPECT_EQ(run({"sorvane-agent", "RESTART"}), 0);
    EXPECT_EQ(out_.str(), "Launch Agent가 재시작되었습니다.\n");
    EXPECT_EQ(run({"sorvane-agent", "uninstall"}), 0);
    EXPECT_EQ(out_.str(), "Launch Agent가 성공적으로 제거되었습니다.\n");
    EXPECT_EQ(err_.str(), "");

    // Both launchctl commands are made to fail with different texts. The expected error carries
    // the one from load, which shows whose failure reaches the user.
    fake_.answer("bootstrap", 5, "Bootstrap failed: 5: Input/output error\n");
    fake_.answer("load", 5, "Load failed: 5: Input/output error\n");
    EXPECT_EQ(run({"sorvane-agent", "install"}), 1);
    EXPECT_EQ(out_.str(), "");
    // The fake's text ends in a line feed of its own and the message adds another, hence the empty
    // line.
    EXPECT_EQ(err_.str(), "Launch Agent 로드 실패: Load failed: 5: Input/output error\n\n");
    // The answers set above still apply, so restart meets the same load failure without new ones.
    EXPECT_EQ(run({"sorvane-agent", "restart"}), 1);
    EXPECT_EQ(err_.str(), "Launch Agent 재시작 실패: Load failed: 5: Input/output error\n\n");
}

// The six lines stay as they were, with the supervisor after them; the status says what
// a script asks.
TEST_F(AgentCliTest, StatusPrintsTheRecordAndTheSupervisorAndExitsByState) {
    fake_.answer("list", 113, "Could not find service\n");
    EXPECT_EQ(run({"sorvane-agent", "status"}), AgentNotInstalled);
    EXPECT_NE(out_.str().find("  설치됨: False\n  실행중: False\n"), std::string::npos) << out_.str();

    fake_.answer("list", 0);
    // An assertion that stops the test, since the states checked below make sense only once the
    // agent is installed.
    ASSERT_EQ(run({"sorvane-agent", "install"}), 0);
    // The service is now unknown to launchctl while the installation stays in the home, which
    // gives the state between the other two: installed but not running.
    fake_.answer("list", 113, "Could not find service\n");
    EXPECT_EQ(run({"sorvane-agent", "StAtUs"}), AgentNotRunning);
    // The whole text is compared, so a change in the order, the spacing or the wording of a line
    // fails here.
    EXPECT_EQ(out_.str(), "Launch Agent 상태:\n"
                          "  설치됨: True\n"
                          "  실행중: False\n"
                          "  설정에서 활성화: True\n"
                          "  plist 경로: " +
                              plist_path() +
                              "\n"
                              "  스크립트 경로: " +
                              macos_ +
                              "/Sorvane-Helper\n"
                              "  감독 프로그램: launchd 대체 프로그램\n");
    EXPECT_EQ(err_.str(), "");

    // A successful list whose output holds a PID entry is what makes the agent count as running.
    fake_.answer("list", 0, "", "{\n\t\"PID\" = 4242;\n};\n");
    EXPECT_EQ(run({"sorvane-agent", "status"}), AgentRunning);
    EXPECT_NE(out_.str().find("  설치됨: True\n  실행중: True\n"), std::string::npos) << out_.str();
}

// The child process takes its home from HOME, so this keeps it on the temporary folder and away
// from the real user's files.
test::ProcessOptions with_home(const std::string& home) {
    test::ProcessOptions options;
    options.env = {"HOME=" + home};
    return options;
}

// The installed program: same texts, and a manager that fails to start is an error.
TEST(AgentProgram, RunsAsACommand) {
    test::TempHome home;
    const auto usage = test::run_process({test::built_program("sorvane-agent")}, with_home(home.path()));
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_TRUE(usage.err.starts_with("sorvane-agent: 인자가 부족합니다\n사용법: ")) << usage.err;

    const auto unknown =
        test::run_process({test::built_program("sorvane-agent"), "Bogus"}, with_home(home.path()));
    EXPECT_EQ(unknown.exit_code, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_TRUE(unknown.err.starts_with("sorvane-agent: 알 수 없는 명령: bogus\n")) << unknown.err;

    const auto status =
        test::run_process({test::built_program("sorvane-agent"), "status"}, with_home(home.path()));
    // The number is written out instead of the constant, because a script that calls the program
    // sees only the number.
    EXPECT_EQ(status.exit_code, 4) << "not installed";
    EXPECT_TRUE(status.out.starts_with("Launch Agent 상태:\n  설치됨: False\n")) << status.out;

    test::TempHome blocked;
    // A regular file takes the place of the LaunchAgents folder, so the manager cannot start. The
    // expected status 1 differs from 2 for a usage error and 4 for an agent that is not installed.
    test::write_text(blocked.make_dir("Library") + "/LaunchAgents", "in the way");
    const auto broken =
        test::run_process({test::built_program("sorvane-agent"), "status"}, with_home(blocked.path()));
    EXPECT_EQ(broken.exit_code, 1);
    EXPECT_NE(broken.err.find("Launch Agent 관리자를 시작할 수 없습니다: "), std::string::npos) << broken.err;
}

// The configuration cannot be saved (a full disk, here a folder that may not be
// written): uninstall must not claim success, or the switch would read "on" again.
TEST(AgentProgram, UninstallWhoseSettingCannotBeSavedFails) {
    test::TempHome home;
    // Stores the switch as on while the folder can still be written; the last check reads it back
    // through a new ConfigManager.
    ConfigManager(home.path()).set_launch_agent_enabled(true);
    // Mode 0555 still allows reading, so the stored configuration can be loaded. What fails is
    // creating config.json.tmp, the path the expected error names.
    ASSERT_EQ(::chmod(home.config_dir().c_str(), 0555), 0);
    std::vector<std::string> argv;
    if (::geteuid() == 0) { // root ignores permission bits unless it gives up the rights
        // A program started by root gets its capabilities back within the bounding set, so they
        // are dropped there as well as from the inheritable set. The "--" ends setpriv's own
        // options before the program's path.
        argv = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                "--bounding-set=-dac_override,-dac_read_search", "--"};
    }
    argv.push_back(test::built_program("sorvane-agent"));
    argv.push_back("uninstall");
    // Write permission is restored right after the run, before the checks, so that the folder's
    // contents can be removed again.
    const auto result = test::run_process(argv, with_home(home.path()));
    ::chmod(home.config_dir().c_str(), 0700);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_NE(result.err.find("설정 저장 실패: [Errno 13] Permission denied: '" + home.config_dir() +
                              "/config.json.tmp'"),
              std::string::npos)
        << result.err;
    // Two messages are expected: the one above gives the cause with its path, this one the
    // operation that failed because of it.
    EXPECT_NE(result.err.find("Launch Agent 제거 실패: 설정 저장 실패\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(ConfigManager(home.path()).is_launch_agent_enabled());
}

} // namespace
} // namespace sorvane
