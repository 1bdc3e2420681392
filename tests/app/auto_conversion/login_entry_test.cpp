// "로그인 시 소르바네 실행": the autostart entry that starts the application in the
// background, off until automatic conversion is first switched on, then on unless the
// user chose otherwise; the settings dialog's switch writes and removes it.
#include "app/auto_conversion/application_login_entry.h"
#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/dialogs/settings_dialog.h"
#include "app/main_window/main_window.h"
#include "shared/config_manager.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace sorvane {
namespace {

QCheckBox* login_switch(const QWidget& settings) {
    return test::check_box_named(settings, QStringLiteral("로그인 시 소르바네 실행"));
}

class LoginEntryTest : public testing::Test {
protected:
    std::unique_ptr<MainWindow> make_window() {
        AppContext context = test::test_context(home_.path(), agent_);
        context.executable_path = kProgram;
        return std::make_unique<MainWindow>(context);
    }
    std::string entry_path() const { return home_.path() + "/.config/autostart/app.sorvane.Sorvane.desktop"; }
    bool entry() const { return test::exists(entry_path()); }
    nlohmann::ordered_json stored() const {
        return ConfigManager(home_.path()).load_config()["launch_at_login"];
    }
    // Opens the settings and clicks the login switch; what it showed before the click.
    bool click_login_switch(MainWindow& window) {
        bool was_checked = false;
        script_.then<SettingsDialog>([&](SettingsDialog* dialog) {
            QCheckBox* login = login_switch(*dialog);
            ASSERT_NE(login, nullptr);
            was_checked = login->isChecked();
            login->click();
            dialog->accept();
        });
        test::WindowParts(window).settings_button->click();
        return was_checked;
    }

    static constexpr const char* kProgram = "/opt/소르바네 앱/Sorvane";
    test::TempHome home_;
    test::StandInAgent agent_;
    test::ModalScript script_;
};

TEST(ApplicationLoginEntry, StartsTheProgramInTheBackgroundAndNamesItForTryExec) {
    EXPECT_EQ(ApplicationLoginEntry::render("/opt/소르바네 앱/Sorvane"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Sorvane\n"
              "Name[ko]=소르바네\n"
              "Comment=Starts Sorvane in the background when you log in\n"
              "Comment[ko]=로그인할 때 소르바네를 백그라운드에서 시작합니다\n"
              "Exec=\"/opt/소르바네 앱/Sorvane\" \"--background\"\n"
              "TryExec=/opt/소르바네 앱/Sorvane\n"
              "Icon=app.sorvane.Sorvane\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
}

TEST_F(LoginEntryTest, OffUntilConversionIsSwitchedOnThenTheUsersChoice) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    EXPECT_FALSE(entry());
    EXPECT_TRUE(stored().is_null());
    EXPECT_FALSE(click_login_switch(*window)); // shown off while unset; the click chooses on
    EXPECT_EQ(stored(), true);
    EXPECT_TRUE(entry());
    EXPECT_EQ(test::read_text(entry_path()), ApplicationLoginEntry::render(kProgram));

    EXPECT_TRUE(click_login_switch(*window)); // off: the entry goes
    EXPECT_EQ(stored(), false);
    EXPECT_FALSE(entry());
    // A choice stays when conversion is switched on later.
    emit ui.conversion->switchStateChanged(true);
    EXPECT_FALSE(entry());
    EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(LoginEntryTest, SwitchingConversionOnTurnsAnUnsetSettingOn) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    emit ui.conversion->switchStateChanged(false);
    EXPECT_FALSE(entry());
    emit ui.conversion->switchStateChanged(true);
    EXPECT_EQ(stored(), true);
    EXPECT_TRUE(entry());
    EXPECT_TRUE(click_login_switch(*window)); // the dialog shows it on
    EXPECT_FALSE(entry());
}

// Conversion on from an earlier version: the next start writes the entry; a start
// from a program that moved rewrites it with the new path.
TEST_F(LoginEntryTest, AStartFollowsTheSettingAndTheProgramsPlace) {
    ASSERT_TRUE(ConfigManager(home_.path()).set_launch_agent_enabled(true));
    make_window();
    EXPECT_EQ(stored(), true);
    test::write_text(entry_path(), "stale");
    make_window();
    EXPECT_EQ(test::read_text(entry_path()), ApplicationLoginEntry::render(kProgram));
}

TEST_F(LoginEntryTest, AnEntryThatCannotBeWrittenIsSaid) {
    std::filesystem::create_directories(home_.path() + "/.config");
    test::write_text(home_.path() + "/.config/autostart", "a file, not a folder");
    auto window = make_window();
    script_.then<SettingsDialog>([](SettingsDialog* dialog) {
        login_switch(*dialog)->click();
        dialog->accept();
    });
    script_.press(QMessageBox::Ok);
    test::WindowParts(*window).settings_button->click();
    ASSERT_EQ(script_.boxes().size(), 1u);
    EXPECT_EQ(script_.boxes()[0].title, QStringLiteral("오류"));
    EXPECT_TRUE(
        script_.boxes()[0].text.startsWith(QStringLiteral("로그인 시 실행 항목을 만들지 못했습니다.\n\n")))
        << script_.boxes()[0].text.toStdString();
}

} // namespace
} // namespace sorvane
