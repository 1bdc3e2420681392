// The window's auto-conversion switch where a systemd user manager runs: the test's own
// manager in a private mount namespace, the bundle's real helper as a user unit. The
// switch, the folder list and the boxes are the same as under the launchd stand-in;
// the unit, not a login entry, starts the helper.
#include "agent/launch_agent_manager.h"
#include "app/main_window/main_window.h"
#include "app/widgets/toggle_switch.h"
#include "shared/build_settings.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/window_parts.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/qt_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"
#include "tests/systemd/user_manager.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;
using test::q;
using test::read_text;
using namespace std::chrono_literals;

const std::string kLabel = build::kAgentLabel;
const std::string kUnit = kLabel + ".service";

class AutoSwitchUnderSystemd : public testing::Test {
protected:
    void SetUp() override {
        // Before the window exists: its agent thread must start inside the namespace.
        if (const std::string why = manager_.enter_namespace(); !why.empty()) {
            GTEST_SKIP() << "no systemd user manager for this test: " << why;
        }
        // The stand-in stays on the search path: had the switch chosen it, its traces
        // (property list, login entry) would show.
        previous_path_ = std::getenv("PATH");
        ::setenv("PATH", (test::standin_dir() + ":" + *previous_path_).c_str(), 1);
        const std::string bundle = home_.make_dir("Applications") + "/Sorvane.app";
        ASSERT_EQ(test::run_process({"/bin/cp", "-a",
                                     std::string(std::getenv("SORVANE_BUILD_DIR")) + "/Sorvane.app", bundle})
                      .exit_code,
                  0);
        bundle_program_ = bundle + "/Contents/MacOS/Sorvane";
        const std::string why = manager_.start(home_.path());
        ASSERT_TRUE(why.empty()) << why;
    }
    void TearDown() override {
        window_.reset();
        if (HasFailure()) {
            std::cerr << "user manager:\n" << manager_.log();
        }
        if (previous_path_) {
            test::launchctl(home_.path(), {"bootout", test::gui_service(kLabel)});
            ::setenv("PATH", previous_path_->c_str(), 1);
        }
    }

    MainWindow& open_window() {
        AppContext c;
        c.home = home_.path();
        c.resource_base = test::project_root();
        c.executable_path = bundle_program_;
        c.tray_available = [] { return false; };
        window_ = std::make_unique<MainWindow>(std::move(c));
        window_->show();
        return *window_;
    }

    ConfigManager config() const { return ConfigManager(home_.path()); }
    std::string watched(const std::string& name) {
        const std::string folder = home_.make_dir(name);
        EXPECT_TRUE(config().add_checked_folder(folder));
        return folder;
    }

    std::string unit_path() const { return home_.path() + "/.config/systemd/user/" + kUnit; }
    bool unit_exists() const { return test::entry_exists(unit_path()); }
    int helper_pid() { return manager_.main_pid(kUnit); }
    int wait_for_helper(int other_than = 0) {
        int pid = 0;
        test::wait_until([&] { return (pid = helper_pid()) > 0 && pid != other_than; }, 15s);
        return pid;
    }

    // What a login would start besides the manager's units.
    std::vector<std::string> autostart_entries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(home_.path() + "/.config/autostart", ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The helper's start belongs to systemd alone: no stand-in job, no login entry that
    // starts one (the application's own entry may be there).
    void expect_no_standin_traces() {
        EXPECT_FALSE(test::entry_exists(home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"));
        for (const std::string& name : autostart_entries()) {
            EXPECT_EQ(name, std::string(build::kBundleIdentifier) + ".desktop");
        }
        EXPECT_EQ(test::launchctl(home_.path(), {"list", kLabel}).exit_code, 113);
    }

    bool renamed_in(const std::string& folder, const std::string& name) {
        return test::renamed_in(folder, name);
    }

    test::TempHome home_;
    std::string bundle_program_;
    std::optional<std::string> previous_path_;
    // After the home: the manager ends (and its helper with it) before the home goes.
    test::UserManager manager_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(AutoSwitchUnderSystemd, OnStartsTheHelperAsAUnitAndOffRemovesIt) {
    const std::string folder = watched("받은 파일");
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    ASSERT_TRUE(ui.wait_for_agent_status());

    test::ModalScript on;
    on.press();
    ui.auto_switch->click();
    ASSERT_TRUE(on.wait_finished(90s));
    ASSERT_EQ(on.titles(), QStringList{QStringLiteral("활성화 완료")});
    EXPECT_EQ(on.boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(on.boxes()[0].text,
              QStringLiteral("자동 변환이 켜졌습니다.\n\n등록된 폴더 안에 한글 파일이 새로 생기면\n"
                             "자동으로 호환 가능한 형태로 바뀝니다."));
    EXPECT_TRUE(ui.auto_switch->isChecked());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON"));
    // The status read after the job finds the unit's helper running.
    ASSERT_TRUE(ui.wait_for_agent_status());
    EXPECT_TRUE(ui.status_label->text().isEmpty()) << ui.status_label->text().toStdString();
    EXPECT_TRUE(config().is_launch_agent_enabled());
    ASSERT_TRUE(unit_exists());
    EXPECT_EQ(manager_.show(kUnit, "UnitFileState"), "enabled");
    const int pid = wait_for_helper();
    ASSERT_GT(pid, 0) << read_text(unit_path());
    EXPECT_TRUE(renamed_in(folder, "한글 문서.txt"));
    expect_no_standin_traces();

    test::ModalScript off;
    off.press();
    ui.auto_switch->click();
    ASSERT_TRUE(off.wait_finished(90s));
    ASSERT_EQ(off.titles(), QStringList{QStringLiteral("알림")});
    EXPECT_EQ(off.boxes()[0].text, QStringLiteral("자동 변환이 꺼졌습니다."));
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    EXPECT_FALSE(config().is_launch_agent_enabled());
    EXPECT_FALSE(unit_exists());
    EXPECT_EQ(manager_.show(kUnit, "LoadState"), "not-found");
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(pid); }, 15s));
    expect_no_standin_traces();
}

TEST_F(AutoSwitchUnderSystemd, AddingAFolderWhileOnRewritesTheUnitAndRestartsTheHelper) {
    watched("처음");
    config().set_flag("folder_add_guide_notified", true);
    ASSERT_TRUE(LaunchAgentManager(home_.path(), bundle_program_).install_launch_agent().success);
    const int first = wait_for_helper();
    ASSERT_GT(first, 0);
    // A name that needs the unit file's quoting ("%" is a specifier there).
    const std::string added = home_.make_dir("추가 50%");

    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    ASSERT_TRUE(ui.wait_for_agent_status());
    EXPECT_TRUE(ui.auto_switch->isChecked());
    test::ModalScript script;
    script.choose_folder(q(added)).press();
    ui.add_button->click();
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("성공")});
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(added));
    EXPECT_EQ(script.unexpected(), 0);

    const int second = wait_for_helper(first);
    ASSERT_GT(second, 0);
    EXPECT_FALSE(test::process_alive(first));
    EXPECT_NE(read_text(unit_path()).find("\"-" + home_.path() + "/추가 50%%\""), std::string::npos)
        << read_text(unit_path());
    // Watched and writable inside the helper's sandbox.
    EXPECT_TRUE(renamed_in(added, "새 파일.txt"));
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON"));
    expect_no_standin_traces();
}

// A unit left running while the configuration says off (an earlier session's crash, a
// configuration restored from a backup) would rename behind a switch that reads "OFF".
TEST_F(AutoSwitchUnderSystemd, StartUpRemovesAUnitTheConfigurationDoesNotKnow) {
    watched("작업");
    ASSERT_TRUE(LaunchAgentManager(home_.path(), bundle_program_).install_launch_agent().success);
    const int pid = wait_for_helper();
    ASSERT_GT(pid, 0);
    config().set_launch_agent_enabled(false);

    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    ASSERT_TRUE(ui.wait_for_agent_status());
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    EXPECT_TRUE(test::wait_until([&] { return !unit_exists(); }, 15s));
    EXPECT_EQ(manager_.show(kUnit, "LoadState"), "not-found");
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(pid); }, 15s));
}

} // namespace
} // namespace sorvane
