// The tray icon and the window's lifecycle: the icon from the resources, tooltips,
// show/hide from the icon, close-to-tray with its one-time notice, and quitting.
#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/dialogs/settings_dialog.h"
#include "app/main_window/main_window.h"
#include "app/main_window/tray_icon.h"
#include "app/theme/color_scheme.h"
#include "app/widgets/tray_icon_image.h"
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/recording_notifications.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace sorvane {
namespace {

const QString kResources = test::project_root() + QStringLiteral("/resources");

class TrayTest : public testing::Test {
protected:
    // As in the application: a hidden or closed window alone never ends the process.
    void SetUp() override { QApplication::setQuitOnLastWindowClosed(false); }

    // Offscreen has no tray; the window is told there is one.
    std::unique_ptr<MainWindow> make_window(bool tray = true) {
        return std::make_unique<MainWindow>(test::test_context(home_.path(), agent_, tray));
    }
    bool notified_flag() const { return ConfigManager(home_.path()).flag("close_to_tray_notified"); }

    test::TempHome home_;
    test::StandInAgent agent_;
};

TEST(TrayIconImage, PngsFirstThenTheSvgThenNothing) {
    const QIcon from_pngs = build_tray_icon_from(kResources);
    EXPECT_TRUE(from_pngs.isMask());
    EXPECT_TRUE(from_pngs.availableSizes().contains(QSize(22, 22)));
    EXPECT_TRUE(from_pngs.availableSizes().contains(QSize(66, 66)));

    test::TempDir svg_only;
    ASSERT_TRUE(QFile::copy(kResources + QStringLiteral("/menubar_icon.svg"),
                            QString::fromStdString(svg_only.path()) + QStringLiteral("/menubar_icon.svg")));
    const QIcon from_svg = build_tray_icon_from(QString::fromStdString(svg_only.path()));
    EXPECT_TRUE(from_svg.isMask());
    QList<QSize> sizes = from_svg.availableSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{22, 22}, {44, 44}, {66, 66}}));
    // Drawn stretched over the whole square: the tile's left part is teal, its corner clear.
    const QImage drawn = from_svg.pixmap(66, 66).toImage();
    EXPECT_EQ(test::rgb_at(drawn, 10, 33), QStringLiteral("#0D9488"));
    EXPECT_EQ(qAlpha(drawn.pixel(1, 1)), 0);

    test::TempDir empty;
    EXPECT_TRUE(build_tray_icon_from(QString::fromStdString(empty.path())).isNull());
}

TEST_F(TrayTest, TooltipFollowsTheConfigurationFlag) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    ASSERT_NE(ui.tray, nullptr);
    EXPECT_TRUE(ui.tray->isVisible());
    EXPECT_TRUE(ui.tray->contextMenu() == nullptr);
    EXPECT_EQ(ui.tray->toolTip(), QStringLiteral("소르바네 — 비활성"));
    ASSERT_TRUE(ui.wait_for_agent_status()); // the start-up reconciliation is over
    ConfigManager(home_.path()).set_launch_agent_enabled(true);
    ui.conversion->refresh_status();
    ASSERT_TRUE(ui.wait_for_agent_status());
    EXPECT_EQ(ui.tray->toolTip(), QStringLiteral("소르바네 — 자동 변환 중"));
}

TEST_F(TrayTest, ClicksOnTheIconToggleTheWindowOtherButtonsDoNothing) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    window->show();
    // Only a window that is on screen is hidden by a click: wait until it is.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isVisible());
    emit ui.tray->activated(QSystemTrayIcon::Context);
    emit ui.tray->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(window->isVisible());
    emit ui.tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    emit ui.tray->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(window->isVisible());

    // A minimised window is restored, not hidden.
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

// Two activations close behind each other never end hidden: the second one shows the
// window, whatever the first did; activations further apart toggle as before.
TEST_F(TrayTest, TwoActivationsCloseBehindEachOtherLeaveTheWindowShown) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    window->show();
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    emit ui.tray->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());

    QTest::qWait(TrayIcon::kActivationGapMs + 50);
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(window->isVisible());
    QTest::qWait(TrayIcon::kActivationGapMs + 50);
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TrayTest, CloseHidesAndWritesTheOneTimeFlag) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    window->show();
    ASSERT_FALSE(notified_flag());
    EXPECT_FALSE(window->close()); // refused: the window is only hidden
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(notified_flag());

    window->show();
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(notified_flag());
    EXPECT_TRUE(ui.tray->isVisible());
}

TEST_F(TrayTest, TheNoticesTellHowToReopenAndHowToQuit) {
    for (const QString& notice : {MainWindow::close_to_tray_notice(), MainWindow::background_notice()}) {
        const QStringList lines = notice.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[1].contains(QStringLiteral("소르바네 완전히 종료")));
    }
    // The icon is where this desktop keeps it, not in a menu bar at the top right.
    EXPECT_EQ(MainWindow::close_to_tray_notice().split(QLatin1Char('\n'))[0],
              QStringLiteral(
                  "창을 닫아도 소르바네는 알림 영역에서 계속 실행돼요. 패널의 아이콘을 누르면 언제든 다시 "
                  "열 수 있어요."));
    EXPECT_TRUE(MainWindow::background_notice().contains(QStringLiteral("다시 실행하면 창이 열려요")));
}

TEST_F(TrayTest, QuitHidesTheIconAndEndsTheEventLoopWithTheWindowClosed) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    window->show();
    QTimer::singleShot(0, window.get(), [&] { window->quit(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(ui.tray->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(notified_flag()); // a quit is no close-to-tray
    EXPECT_TRUE(window->close());  // told to quit, the window no longer goes to the tray
}

// Without a tray the window closes into the background once told so by a banner, the
// event loop goes on, and a tray that comes later gets the icon.
TEST_F(TrayTest, WithoutATrayClosingKeepsRunningAndATrayThatComesLaterGetsTheIcon) {
    bool tray_there = false;
    test::RecordedNotifications recorded;
    AppContext context = test::test_context(home_.path(), agent_, false);
    context.tray_available = [&] { return tray_there; };
    context.notification_routes = recorded.routes();
    MainWindow window(context);
    EXPECT_EQ(test::WindowParts(window).tray, nullptr);
    window.show();

    QTimer::singleShot(0, &window, [&] {
        EXPECT_FALSE(window.close()); // refused: the window is only hidden
        window.show();
        EXPECT_FALSE(window.close());
        // Still running a while later: nothing asked the loop to end.
        QTimer::singleShot(300, [&] { QApplication::exit(7); });
    });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(notified_flag());
    ASSERT_EQ(recorded.shown.size(), 1u); // once, not at every close
    EXPECT_EQ(QString::fromStdString(recorded.shown[0].message), MainWindow::background_notice());
    EXPECT_EQ(recorded.shown[0].title, "소르바네");

    tray_there = true;
    ASSERT_TRUE(test::wait_until([&] { return test::WindowParts(window).tray != nullptr; },
                                 MainWindow::kTrayProbeInterval * 3));
    const test::WindowParts ui(window);
    EXPECT_TRUE(ui.tray->isVisible());
    EXPECT_EQ(ui.tray->toolTip(), QStringLiteral("소르바네 — 비활성"));
    // From now on the icon toggles the window, as with a tray from the start.
    emit ui.tray->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
}

// The quit box says that automatic conversion goes on, and it does: quitting leaves the
// switch, the agent's file and the helper's folders as they were.
TEST_F(TrayTest, QuittingLeavesAutomaticConversionOnAsTheBoxSays) {
    const std::string folder = home_.make_dir("Watched");
    ConfigManager config(home_.path());
    ASSERT_TRUE(config.add_checked_folder(folder));
    ASSERT_TRUE(config.set_launch_agent_enabled(true));
    const std::string plist = home_.path() + "/Library/LaunchAgents/" + build::kAgentLabel + ".plist";
    std::filesystem::create_directories(home_.path() + "/Library/LaunchAgents");
    test::write_text(plist, "<plist/>");
    agent_.status.installed = agent_.status.running = agent_.status.enabled_in_config = true;
    auto window = make_window();
    const test::WindowParts ui(*window);
    window->show();

    test::ModalScript script;
    script.then<SettingsDialog>([](SettingsDialog* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("dangerBtn"))->click();
    });
    script.then<QMessageBox>([](QMessageBox* box) {
        EXPECT_TRUE(box->text().contains(QStringLiteral("켜 둔 자동 변환은 백그라운드에서 계속되지만")));
        box->button(QMessageBox::Yes)->click();
    });
    QTimer::singleShot(0, window.get(), [&] { ui.settings_button->click(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(99); });
    watchdog.start(10000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(ConfigManager(home_.path()).is_launch_agent_enabled());
    EXPECT_EQ(ConfigManager(home_.path()).checked_folders(), std::vector<std::string>{folder});
    EXPECT_TRUE(test::exists(plist));
    EXPECT_TRUE(SettingsDialog::quit_description().contains(
        QStringLiteral("켜 둔 자동 변환은 백그라운드에서 계속돼요")));
}

TEST_F(TrayTest, SchemeChangeRebuildsTheTrayIcon) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    const qint64 before = ui.tray->icon().cacheKey();
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(test::scheme_palette(scheme_from_palette(saved) != ColorScheme::Dark));
    EXPECT_NE(ui.tray->icon().cacheKey(), before);
    QApplication::setPalette(saved);
}

} // namespace
} // namespace sorvane
