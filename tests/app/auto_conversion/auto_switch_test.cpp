// The auto-conversion switch and the folder list with automatic conversion on, against
// the launchd stand-in and the bundle's real helper: turning on and off with the result
// boxes and status texts, validation, the busy state, start-up reconciliation, and the
// agent restart or removal after a folder is added or removed.
#include "agent/launch_agent_manager.h"
#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/main_window/main_window.h"
#include "app/widgets/toggle_switch.h"
#include "platform/desktop_words.h"
#include "shared/build_settings.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/script_on_path.h"
#include "tests/app/support/window_parts.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/event_loop_gaps.h"
#include "tests/support/qt_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace sorvane {
namespace {

using test::q;
using namespace std::chrono_literals;
using test::nfc;
using test::nfd;
using test::read_text;
using test::write_text;

const std::string kLabel = build::kAgentLabel;
const QString kOnTitle = QStringLiteral("활성화 완료");

class AutoSwitchTest : public testing::Test {
protected:
    void SetUp() override {
        previous_path_ = std::getenv("PATH");
        ::setenv("PATH", (test::standin_dir() + ":" + previous_path_).c_str(), 1);
        // A copy of the built bundle with no launchd stand-in beside it: launchctl is what
        // the search path finds, so a test can put a scripted one first.
        const std::string bundle = home_.make_dir("Applications") + "/Sorvane.app";
        // "cp -a" keeps modes and links, so the copied helper can still be executed. A failure
        // here is fatal and the test body does not run.
        ASSERT_EQ(test::run_process({"/bin/cp", "-a",
                                     std::string(std::getenv("SORVANE_BUILD_DIR")) + "/Sorvane.app", bundle})
                      .exit_code,
                  0);
        // The window's context and the manager in agent_installed_before() both get this path, so
        // both work with the same copied helper.
        bundle_program_ = bundle + "/Contents/MacOS/Sorvane";
    }
    void TearDown() override {
        // The window goes first, so that nothing is left to start the agent again after the
        // bootout. The bootout also ends a helper that a failed test left running, before the
        // temporary home is removed.
        window_.reset();
        test::launchctl(home_.path(), {"bootout", test::gui_service(kLabel)});
        ::setenv("PATH", previous_path_.c_str(), 1);
    }

    // Built anew for each call, so a test can change single fields, as the missing-helper test
    // does, without touching another window's setup.
    AppContext context() const {
        AppContext c;
        c.home = home_.path();
        c.resource_base = test::project_root();
        c.executable_path = bundle_program_;
        c.tray_available = [] { return false; };
        return c;
    }
    MainWindow& open_window(AppContext c) {
        // The new window is built before the assignment destroys the old one, so two exist for a
        // moment. References and WindowParts taken from the earlier window must not be used
        // afterwards.
        window_ = std::make_unique<MainWindow>(std::move(c));
        window_->show();
        return *window_;
    }
    MainWindow& open_window() { return open_window(context()); }

    ConfigManager config() const { return ConfigManager(home_.path()); }
    // The tests call this before opening the window, which then starts with the folder already
    // registered. The check is an EXPECT because a fatal ASSERT cannot be used in a function that
    // returns a value.
    std::string watched(const std::string& name) {
        const std::string folder = home_.make_dir(name);
        EXPECT_TRUE(config().add_checked_folder(folder));
        return folder;
    }
    // Installs the agent as an earlier session of the application left it.
    void agent_installed_before() {
        // Installing also turns the configuration flag on, so a test that wants a mismatch has to
        // clear it afterwards. The wait for a process id lets callers read helper_pid() at once. A
        // failed ASSERT leaves only this function, not the calling test.
        LaunchAgentManager manager(home_.path(), bundle_program_);
        ASSERT_TRUE(manager.install_launch_agent().success);
        ASSERT_TRUE(test::wait_until([&] { return helper_pid() > 0; }, 10s));
    }

    // Conversion on for one watched folder, the guide already passed; returns a folder to add.
    std::string on_with_a_folder_to_add() {
        watched("처음");
        agent_installed_before();
        // Without this flag the guide box would come before the folder chooser, and the callers'
        // scripts have no step for it.
        config().set_flag("folder_add_guide_notified", true);
        // The folder exists but is not registered; the test adds it through the window.
        return home_.make_dir("추가");
    }

    // Callers take only a positive number as a running helper. After a restart they also require
    // it to differ from the earlier id, since the old process may still be listed for a moment.
    int helper_pid() const { return test::listed_pid(test::launchctl(home_.path(), {"list", kLabel}).out); }
    std::string plist_path() const { return home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"; }
    bool plist_exists() const { return std::filesystem::exists(plist_path()); }

    // Clicks the switch and waits for the job's result box, which is answered.
    void click_switch_and_wait(MainWindow& window, test::ModalScript& script) {
        const test::WindowParts ui(window);
        // Queued before the click so that the answer is ready whenever the box opens. The caller
        // reads the titles and texts from the script afterwards.
        script.press();
        ui.auto_switch->click();
        EXPECT_TRUE(script.wait_finished(90s));
    }

    bool renamed_in(const std::string& folder, const std::string& name) {
        return test::renamed_in(folder, name);
    }

    test::TempHome home_;
    std::string bundle_program_;
    std::string previous_path_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(AutoSwitchTest, TurningOnWithoutFoldersOnlyExplains) {
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    test::ModalScript script;
    script.press();
    ui.auto_switch->click();
    // No wait is needed: this box opens and is answered inside click(). The refusal comes before a
    // job starts, which is why the switch is still enabled and the controller is not busy.
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("안내")});
    EXPECT_EQ(script.boxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("자동 변환을 켜려면 먼저 폴더를 추가해주세요."));
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_TRUE(ui.auto_switch->isEnabled());
    EXPECT_FALSE(ui.conversion->busy());
    EXPECT_FALSE(plist_exists());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
}

TEST_F(AutoSwitchTest, TurningOnWithoutTheHelperNamesThePathItNeeds) {
    watched("작업");
    const std::string missing_bundle = home_.make_dir("Old/Sorvane.app/Contents/MacOS") + "/Sorvane";
    const std::string helper = home_.path() + "/Old/Sorvane.app/Contents/MacOS/Sorvane-Helper";
    struct Case {
        std::string executable; // decides development or packaged build
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };
    // The running executable's path alone separates the cases: one outside an app bundle gets a
    // warning about development mode, one inside a bundle gets an error asking for a reinstall.
    // The helper path shown is the same in both.
    const Case cases[] = {
        {home_.path() + "/build/bin/Sorvane", QMessageBox::Warning, QStringLiteral("개발 모드 안내"),
         QStringLiteral("자동 변환은 빌드된 Helper 바이너리가 필요합니다.\n\n./build_and_sign.sh로 빌드한 후 "
                        "Applications에 설치된\n정식 앱에서만 동작합니다.\n\n필요 경로: ") +
             q(helper)},
        {missing_bundle, QMessageBox::Critical, QStringLiteral("오류"),
         QStringLiteral("Helper 파일을 찾을 수 없습니다.\n\n") + q(helper) +
             QStringLiteral("\n\n앱을 다시 설치해주세요.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        AppContext with_missing_helper = context();
        with_missing_helper.executable_path = c.executable;
        // The factory ignores the executable under test and points at a bundle directory that was
        // created without a helper. It captures the path by value, so it does not depend on this
        // function's locals.
        with_missing_helper.launch_agent_manager = [missing_bundle](const std::string& home_folder) {
            return std::make_unique<LaunchAgentManager>(home_folder, missing_bundle);
        };
        MainWindow& window = open_window(with_missing_helper);
        const test::WindowParts ui(window);
        test::ModalScript script;
        script.press();
        ui.auto_switch->click();
        // Fatal, because the following lines index the first box.
        ASSERT_EQ(script.boxes().size(), 1u);
        EXPECT_EQ(script.boxes()[0].icon, c.icon);
        EXPECT_EQ(script.boxes()[0].title, c.title);
        EXPECT_EQ(script.boxes()[0].text, c.text);
        EXPECT_FALSE(ui.auto_switch->isChecked());
        EXPECT_FALSE(plist_exists());
    }
}

TEST_F(AutoSwitchTest, OnRunsTheHelperThatConvertsAndOffStopsIt) {
    const std::string folder = watched("받은 파일");
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    // The grey of the plain off state, checked before the click so that the busy, on and off
    // colours below can each be told apart from it.
    EXPECT_EQ(ui.auto_switch_label->styleSheet(),
              QStringLiteral("color: #94A3B8; font-size: 8.25pt; font-weight: 700; letter-spacing: 0.08em;"));

    test::ModalScript on;
    on.press();
    ui.auto_switch->click();
    // Busy until the job's result comes back.
    EXPECT_FALSE(ui.auto_switch->isEnabled());
    // The click has returned but the result is delivered later through the event loop, so the busy
    // texts can be read here without a race.
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("처리 중…"));
    EXPECT_EQ(ui.auto_switch_label->styleSheet(),
              QStringLiteral("color: #2563EB; font-size: 9pt; font-weight: 700;"));
    EXPECT_EQ(ui.status_label->text(), QStringLiteral("⏳ 자동 변환을 켜는 중입니다. 잠시만 기다려주세요…"));
    EXPECT_EQ(ui.status_label->styleSheet(),
              QStringLiteral("color: #1E40AF; font-size: 9.75pt; font-weight: 600;"));
    // The wait lets the event loop run, so the job's result arrives and its box is answered. From
    // here on the widgets show the final state.
    ASSERT_TRUE(on.wait_finished(90s));
    ASSERT_EQ(on.titles(), QStringList{kOnTitle});
    EXPECT_EQ(on.boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(on.boxes()[0].text,
              QStringLiteral("자동 변환이 켜졌습니다.\n\n등록된 폴더 안에 한글 파일이 새로 생기면\n"
                             "자동으로 호환 가능한 형태로 바뀝니다."));
    EXPECT_TRUE(ui.auto_switch->isChecked());
    EXPECT_TRUE(ui.auto_switch->isEnabled());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON"));
    EXPECT_EQ(ui.auto_switch_label->styleSheet(),
              QStringLiteral("color: #15803D; font-size: 8.25pt; font-weight: 700; letter-spacing: 0.08em;"));
    EXPECT_TRUE(ui.status_label->text().isEmpty());
    EXPECT_TRUE(config().is_launch_agent_enabled());
    int pid = 0;
    // The result box can come before the helper is listed, so the id is polled. It is kept in pid
    // so that the end of the test can check that this very process is gone.
    ASSERT_TRUE(test::wait_until([&] { return (pid = helper_pid()) > 0; }, 10s));
    EXPECT_TRUE(test::process_alive(pid));
    EXPECT_TRUE(renamed_in(folder, "한글 문서.txt"));

    test::ModalScript off;
    click_switch_and_wait(window, off);
    ASSERT_EQ(off.titles(), QStringList{QStringLiteral("알림")});
    EXPECT_EQ(off.boxes()[0].text, QStringLiteral("자동 변환이 꺼졌습니다."));
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    EXPECT_EQ(ui.auto_switch_label->styleSheet(),
              QStringLiteral("color: #94A3B8; font-size: 8.25pt; font-weight: 700; letter-spacing: 0.08em;"));
    EXPECT_FALSE(config().is_launch_agent_enabled());
    EXPECT_FALSE(plist_exists());
    // The property list is already gone when the box is answered, but the process may take a
    // moment to exit, so only this check polls.
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(pid); }, 15s));
}

TEST_F(AutoSwitchTest, FailedRegistrationLeavesTheSwitchOffAndSaysWhy) {
    watched("작업");
    test::ScriptOnPath failing("launchctl",
                               "case \"$1\" in\n"
                               "  bootstrap) echo 'Bootstrap failed: 5: Input/output error' >&2; exit 5;;\n"
                               "  load) echo 'Load failed: 5: Input/output error' >&2; exit 1;;\n"
                               "  *) echo 'Could not find service' >&2; exit 113;;\n"
                               "esac\n");
    // The script fails both ways of registering, with different texts: bootstrap exits 5 and load
    // exits 1. Other sub-commands answer 113, as for a service that is not known.
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    test::ModalScript script;
    click_switch_and_wait(window, script);
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("활성화 실패")});
    EXPECT_EQ(script.boxes()[0].icon, QMessageBox::Critical);
    // The reason quotes load and not bootstrap, so load is tried after bootstrap fails and its
    // error is the one reported. Three newlines follow it: one is the end of launchctl's own line,
    // two make the blank line of the message.
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("자동 변환을 켜지 못했습니다.\n\n원인: Launch Agent 로드 실패: Load failed: 5: "
                             "Input/output error\n\n\n잠시 후 다시 시도하시거나, ") +
                  QString::fromUtf8(desktop_words::login_items_place()) +
                  QStringLiteral("\n기존 등록을 제거한 뒤 다시 시도해주세요."));
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_FALSE(config().is_launch_agent_enabled());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    // The word is OFF, but the colour is not the grey of a plain off state: it marks an agent that
    // is registered and not running, as the status text below says.
    EXPECT_EQ(ui.auto_switch_label->styleSheet(),
              QStringLiteral("color: #9A3412; font-size: 8.25pt; font-weight: 700; letter-spacing: 0.08em;"));
    EXPECT_EQ(ui.status_label->text(),
              QStringLiteral("자동 변환이 등록되어 있지만 현재 실행 중이 아닙니다."));
}

TEST_F(AutoSwitchTest, ChangesWhileTheJobRunsAreUndoneOrRefused) {
    watched("작업");
    // Every launchctl run takes a moment, as on a busy Mac.
    test::ScriptOnPath slow("launchctl",
                            "sleep 0.4\nexec \"" + test::standin_dir() + "/launchctl\" \"$@\"\n");
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    test::ModalScript script;
    // One answer is for the refusal of the folder change, the other for the job's result box.
    script.press().press();
    ui.auto_switch->click();
    ASSERT_TRUE(ui.conversion->busy());

    // A change that reaches the handler is undone: the switch shows the flag (off while installing).
    ui.auto_switch->setChecked(false);
    // Compared with the flag and not with a fixed value, because the job sets the flag at its own
    // moment on another thread.
    EXPECT_EQ(ui.auto_switch->isChecked(), config().is_launch_agent_enabled());
    // A folder change would drive the agent alongside the job: the user is asked to wait.
    ui.add_button->click();
    // The refusal opens inside the click, so its box is already recorded here while the job's
    // result is still to come.
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(script.boxes()[0].title, QStringLiteral("안내"));
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("자동 변환을 켜는 중입니다.\n끝난 뒤에 다시 시도해주세요."));

    ASSERT_TRUE(script.wait_finished(90s));
    EXPECT_EQ(script.titles(), (QStringList{QStringLiteral("안내"), kOnTitle}));
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(ui.auto_switch->isChecked());
    EXPECT_TRUE(config().is_launch_agent_enabled());
    // Still one folder: the refused click added nothing, and it was not carried out later.
    EXPECT_EQ(config().checked_folders().size(), 1u);
}

TEST_F(AutoSwitchTest, StartUpBringsTheFlagAndTheAgentTogether) {
    watched("작업");
    // The flag says on, but the agent's file was deleted by hand.
    config().set_launch_agent_enabled(true);
    {
        // The flag is on and no property list exists. Reading the status must correct the flag; it
        // must not install the agent.
        MainWindow& window = open_window();
        const test::WindowParts ui(window);
        ASSERT_TRUE(ui.wait_for_agent_status());
        EXPECT_FALSE(config().is_launch_agent_enabled());
        EXPECT_FALSE(ui.auto_switch->isChecked());
    }
    // The flag says off, but an agent is installed: it is removed as soon as it is seen.
    agent_installed_before();
    // Read before the second window opens, because that window removes the agent and the id could
    // no longer be asked for.
    const int pid = helper_pid();
    // It has to follow the installation, which turns the flag on. The result is a running agent
    // that the configuration does not know.
    config().set_launch_agent_enabled(false);
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    ASSERT_TRUE(ui.wait_for_agent_status());
    // Not polled: the removal is done by the time the status wait ends. Only the helper's exit
    // below is given extra time.
    EXPECT_FALSE(plist_exists());
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(pid); }, 15s));
}

TEST_F(AutoSwitchTest, AddingAFolderWhileOnRestartsTheHelperOnTheNewList) {
    const std::string added = on_with_a_folder_to_add();
    // Kept to tell a restarted helper from the one that was running before the add.
    const int first = helper_pid();
    // Not NFC, but no Hangul: counted here, and left alone by the helper, which could
    // otherwise rename it before the count.
    write_text(added + "/" + nfd("café.txt"), "x");

    MainWindow& window = open_window();

    const test::WindowParts ui(window);
    EXPECT_TRUE(ui.auto_switch->isChecked());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON"));
    test::ModalScript script;
    script.choose_folder(q(added)).press();
    ui.add_button->click();
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("성공")});
    // The count of 1 is the file written above: its "é" is stored as "e" plus a combining accent,
    // so the name differs from its NFC form.
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(added) +
                  QStringLiteral(
                      "\n\n기존 NFD 파일 1개가 감지되었습니다. 백그라운드에서 순차적으로 NFC로 변환됩니다."));
    int second = 0;
    // A positive id is not enough, since the first helper may still be listed until the restart
    // reaches it.
    ASSERT_TRUE(test::wait_until([&] { return (second = helper_pid()) > 0 && second != first; }, 15s));
    EXPECT_FALSE(test::process_alive(first));
    // A rename in the added folder shows that the new process has read the new list; the first
    // helper was started before this folder was registered.
    EXPECT_TRUE(renamed_in(added, "새 파일.txt"));
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON"));
}

TEST_F(AutoSwitchTest, FailedRestartAfterAnAddSwitchesConversionOff) {
    const std::string added = on_with_a_folder_to_add();
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    {
        // The failing launchctl lasts only for this block. It puts the sub-command's name into its
        // error, which is how the expected text below can tell that the restart failed at load.
        test::ScriptOnPath failing("launchctl", "echo \"$1 failed: 5: Input/output error\" >&2\nexit 5\n");
        test::ModalScript script;
        // The chooser is followed by two boxes, the warning about the stopped conversion and then
        // the success of the add, so two answers are queued.
        script.choose_folder(q(added)).press().press();
        ui.add_button->click();
        ASSERT_TRUE(script.wait_finished());
        ASSERT_EQ(script.titles(), (QStringList{QStringLiteral("자동 변환 중단"), QStringLiteral("성공")}));
        EXPECT_EQ(script.boxes()[0].icon, QMessageBox::Warning);
        // Only the start is compared, up to the error number, which leaves the closing advice out
        // of this test.
        EXPECT_TRUE(script.boxes()[0].text.startsWith(QStringLiteral(
            "자동 변환을 다시 시작하지 못했습니다.\n안전을 위해 자동 변환을 꺼두었습니다.\n\n원인: "
            "Launch Agent 재시작 실패: load failed: 5")))
            << script.boxes()[0].text.toStdString();
        EXPECT_EQ(script.boxes()[1].text, QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(added));
    }
    EXPECT_FALSE(ui.auto_switch->isChecked());
    EXPECT_FALSE(config().is_launch_agent_enabled());
    // The removal asked for with the failure box runs on the agent thread.
    EXPECT_TRUE(test::wait_until([&] { return !plist_exists(); }, 15s));
    // The add outlives the failed restart: the first folder and the new one are both registered,
    // and just the conversion is off.
    EXPECT_EQ(config().checked_folders().size(), 2u);
}

TEST_F(AutoSwitchTest, SlowLaunchctlNeverHoldsUpTheWindow) {
    const std::string added = on_with_a_folder_to_add();
    const int first = helper_pid();
    // Every launchctl run takes a second: the start-up status read, then the restart
    // after the add (two runs) and the status read that comes with it.
    test::ScriptOnPath slow("launchctl", "sleep 1\nexec \"" + test::standin_dir() + "/launchctl\" \"$@\"\n");
    test::EventLoopGaps gaps;
    // The window opens while launchctl is slow, so the start-up status is still pending in the
    // next check. A read on the window's own thread would have finished by then.
    MainWindow& window = open_window();
    const test::WindowParts ui(window);
    EXPECT_TRUE(ui.conversion->status_pending());
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON")); // the flag's word until the answer

    test::ModalScript script;
    script.choose_folder(q(added)).press();
    // Reset after the window is built, so the time its construction takes does not count as a
    // pause.
    gaps.reset();
    ui.add_button->click();
    ASSERT_TRUE(script.wait_finished(60s));
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("성공")});
    // The added folder is empty, so the text has no line about existing NFD files.
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(added));
    int second = 0;
    EXPECT_TRUE(test::wait_until([&] { return (second = helper_pid()) > 0 && second != first; }, 15s));
    ASSERT_TRUE(ui.wait_for_agent_status());
    gaps.tick();
    // The limit is half of the one second that a single launchctl run takes, so even one run on
    // the window's thread would go over it.
    EXPECT_LT(gaps.longest(), 500) << "the window paused while launchctl ran";
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("ON"));
}

TEST_F(AutoSwitchTest, RemovingFoldersWhileOnRestartsThenRemovesTheAgent) {
    watched("하나");
    watched("둘");
    agent_installed_before();
    const int first = helper_pid();
    MainWindow& window = open_window();
    const test::WindowParts ui(window);

    test::ModalScript script;
    // Both answers are queued up front, one for each removal's question. A third box would show up
    // in the titles or in unexpected() below.
    script.press(QMessageBox::Yes).press(QMessageBox::Yes);
    // The removal works on the selected row. Row 0 is chosen again for the second removal, when
    // the list has shrunk to the remaining folder.
    ui.folder_list->setCurrentRow(0);
    ui.remove_button->click();
    int second = 0;
    // The restart has to be seen before the last folder goes; afterwards there is no helper to
    // list, and second is needed for the final check.
    ASSERT_TRUE(test::wait_until([&] { return (second = helper_pid()) > 0 && second != first; }, 15s));
    EXPECT_TRUE(ui.auto_switch->isChecked());

    // The last one: the agent goes, without a second question.
    ui.folder_list->setCurrentRow(0);
    ui.remove_button->click();
    ASSERT_TRUE(script.wait_finished());
    EXPECT_EQ(script.titles(), (QStringList{QStringLiteral("확인"), QStringLiteral("확인")}));
    EXPECT_EQ(script.unexpected(), 0);
    // The switch is off as soon as the question is answered, ahead of the removal itself, which is
    // why the property list and the label are polled next.
    EXPECT_FALSE(ui.auto_switch->isChecked());
    // The removal runs on the agent thread; the status it leaves follows.
    ASSERT_TRUE(test::wait_until(
        [&] { return !plist_exists() && ui.auto_switch_label->text() == QStringLiteral("OFF"); }, 15s));
    EXPECT_FALSE(config().is_launch_agent_enabled());
    EXPECT_FALSE(plist_exists());
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(second); }, 15s));
    EXPECT_EQ(ui.auto_switch_label->text(), QStringLiteral("OFF"));
    EXPECT_TRUE(ui.empty_state->isVisible());
}

} // namespace
} // namespace sorvane
