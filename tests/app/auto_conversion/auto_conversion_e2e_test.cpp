// Automatic conversion in the real application under Xvfb, driven from the keyboard as
// a user would: add a folder through the guide and the chooser, switch conversion on,
// watch the helper that the switch installed rename a decomposed Hangul name, then
// remove the folder and see the helper stop. The launchd stand-in runs the agent.
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "tests/app/support/x11_session.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::nfc;
using test::nfd;

const std::string kLabel = build::kAgentLabel;

class AutoConversionE2E : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ready()) << "Xvfb and icewm did not come up";
        ConfigManager(home_.path()).set_onboarding_completed(true);
        ::mkdir((home_.path() + "/run").c_str(), 0700);
        folder_ = home_.make_dir("Watched");
    }
    void TearDown() override {
        app_.reset();
        test::launchctl(home_.path(), {"bootout", test::gui_service(kLabel)});
    }

    void start_app() {
        std::vector<std::string> env = test::standin_env(home_.path());
        env.push_back("XDG_RUNTIME_DIR=" + home_.path() + "/run");
        env.push_back("QT_QPA_PLATFORM=xcb");
        app_ = std::make_unique<test::BackgroundProcess>(
            std::vector<std::string>{test::build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane"},
            session_.options(env));
    }
    // Waits for the window with this title to appear and take the keyboard. A dialog's
    // title may be followed by the application's name.
    std::string wait_window(const std::string& title, bool dialog = true) {
        const std::string pattern = "^" + title + (dialog ? "" : "$");
        std::string id;
        test::wait_until(
            [&] {
                const std::string out =
                    session_.run({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", pattern});
                id = out.substr(0, out.find('\n'));
                return !id.empty() && session_.run({"/usr/bin/xdotool", "getactivewindow", "getwindowname"})
                                          .starts_with(title);
            },
            30s);
        return id;
    }
    // For failure messages: the titles of the visible windows and the one that is active.
    std::string windows() {
        return session_.run(
                   {"/usr/bin/xdotool", "search", "--onlyvisible", "--name", ".", "getwindowname", "%@"}) +
               "active: " + session_.run({"/usr/bin/xdotool", "getactivewindow", "getwindowname"});
    }
    bool gone(const std::string& title) {
        return test::wait_until(
            [&] {
                return session_.run({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title})
                    .empty();
            },
            15s);
    }
    void keys(const std::vector<std::string>& names) {
        std::vector<std::string> argv{"/usr/bin/xdotool", "key", "--delay", "150"};
        argv.insert(argv.end(), names.begin(), names.end());
        session_.run(argv);
    }
    void type(const std::string& text) { session_.run({"/usr/bin/xdotool", "type", "--delay", "20", text}); }
    int helper_pid() { return test::listed_pid(test::launchctl(home_.path(), {"list", kLabel}).out); }

    test::X11Session session_;
    test::TempHome home_;
    std::string folder_;
    std::unique_ptr<test::BackgroundProcess> app_;
};

TEST_F(AutoConversionE2E, AddSwitchOnConvertRemove) {
    start_app();
    const std::string window = wait_window("소르바네", false);
    ASSERT_FALSE(window.empty()) << app_->err();

    // "폴더 추가": past the two header buttons and the switch (the empty list is hidden).
    keys({"Tab", "Tab", "Tab", "space"});
    ASSERT_FALSE(wait_window("자동 변환 폴더 추가 안내").empty()) << windows();
    keys({"Return"}); // "폴더 선택으로" is the default button
    ASSERT_FALSE(wait_window("자동 변환에 추가할 폴더 선택").empty()) << windows();
    type(folder_);
    keys({"Return"});
    const std::string added = wait_window("성공");
    ASSERT_FALSE(added.empty()) << windows();
    session_.screenshot("root", "folder-added.png");
    keys({"Return"});
    ASSERT_TRUE(gone("성공"));
    EXPECT_EQ(ConfigManager(home_.path()).checked_folders(), std::vector<std::string>{folder_});

    // The switch: back past the list from "폴더 추가".
    keys({"shift+Tab", "shift+Tab", "space"});
    ASSERT_FALSE(wait_window("활성화 완료").empty()) << windows();
    session_.screenshot("root", "switched-on.png");
    keys({"Return"});
    ASSERT_TRUE(gone("활성화 완료"));
    int pid = 0;
    ASSERT_TRUE(test::wait_until([&] { return (pid = helper_pid()) > 0; }, 10s));

    test::write_text(folder_ + "/" + nfd("회의록.txt"), "내용");
    EXPECT_TRUE(test::wait_until(
        [&] {
            return test::entry_exists(folder_ + "/" + nfc("회의록.txt")) &&
                   !test::entry_exists(folder_ + "/" + nfd("회의록.txt"));
        },
        20s));

    // Removing the last folder removes the agent: a click on its row (the window has a
    // fixed size, the row sits below the status card's hero area), then on past
    // "폴더 추가" to "폴더 제거", and confirm.
    session_.run({"/usr/bin/xdotool", "mousemove", "--window", window, "300", "265", "click", "1"});
    ASSERT_TRUE(test::wait_until(
        [&] {
            return session_.run({"/usr/bin/xdotool", "getactivewindow", "getwindowname"}) == "소르바네\n";
        },
        5s));
    keys({"Tab", "Tab", "space"});
    ASSERT_FALSE(wait_window("확인").empty()) << windows();
    keys({"Return"}); // Yes
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(pid); }, 20s));
    EXPECT_TRUE(ConfigManager(home_.path()).checked_folders().empty());
    EXPECT_FALSE(ConfigManager(home_.path()).is_launch_agent_enabled());
    EXPECT_FALSE(test::exists(home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"));
    session_.screenshot("root", "folder-removed.png");
}

} // namespace
} // namespace sorvane
