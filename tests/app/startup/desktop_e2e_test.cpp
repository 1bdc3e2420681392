// The real application under Xvfb with icewm (a window manager with a system tray), in
// a temporary home: its window appears with the bundled font, its icon sits in the
// tray, closing hides the window, a click on the icon brings it back, and it follows a
// dark system palette; on a first start the introduction comes first. Screenshots land
// in build/test-artifacts/ for review.
#include "shared/config_manager.h"
#include "tests/app/support/x11_session.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::BackgroundProcess;
using test::build_dir;
using test::ProcessOptions;
using test::run_process;
using test::X11Session;

QString rgb(const QImage& image, int x, int y) {
    return QColor(image.pixel(x, y)).name().toUpper();
}

class DesktopE2E : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ready()) << "Xvfb and icewm did not come up";
        ConfigManager config(home_.path());
        config.set_onboarding_completed(true); // the introduction is not what this test looks at
        ::mkdir(runtime_dir().c_str(), 0700);
    }
    std::string runtime_dir() const { return home_.path() + "/run"; }

    std::unique_ptr<BackgroundProcess> start_app(std::vector<std::string> extra_env = {}) {
        extra_env.push_back("HOME=" + home_.path());
        extra_env.push_back("XDG_RUNTIME_DIR=" + runtime_dir());
        extra_env.push_back("QT_QPA_PLATFORM=xcb");
        return std::make_unique<BackgroundProcess>(
            std::vector<std::string>{build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane"},
            session_.options(extra_env));
    }
    // The first-run introduction; its title carries the application's name after it.
    std::string wait_for_introduction() {
        std::string id;
        test::wait_until([&] { return !(id = session_.find_window("소르바네 시작하기.*")).empty(); }, 20s);
        return id;
    }
    std::string wait_for_window() {
        std::string id;
        test::wait_until([&] { return !(id = session_.find_window("소르바네")).empty(); }, 20s);
        return id;
    }

    X11Session session_;
    test::TempHome home_;
};

TEST_F(DesktopE2E, WindowTrayCloseToTrayAndBothPalettes) {
    auto app = start_app();
    const std::string window = wait_for_window();
    ASSERT_FALSE(window.empty()) << app->err();
    EXPECT_NE(app->out().find("[font] 로드 OK: Pretendard-Regular.otf"), std::string::npos) << app->out();

    std::string tray;
    EXPECT_TRUE(test::wait_until([&] { return !(tray = session_.find_tray_icon("Sorvane")).empty(); }, 10s))
        << session_.tree();

    // The first paint may come late on a busy machine: look until the corner shows it.
    QImage light;
    test::wait_until(
        [&] {
            light = session_.screenshot(window, "main-window-light.png");
            return !light.isNull() && rgb(light, 4, 4) == QStringLiteral("#F3F6F8");
        },
        10s);
    ASSERT_FALSE(light.isNull());
    EXPECT_EQ(light.size(), QSize(720, 680));
    EXPECT_EQ(rgb(light, 4, 4), QStringLiteral("#F3F6F8"));

    // Closing hides the window, keeps the process and records the one-time notice.
    session_.run({"/usr/bin/icesh", "-window", window, "close"});
    EXPECT_TRUE(test::wait_until([&] { return session_.find_window("소르바네").empty(); }, 10s));
    EXPECT_TRUE(app->running());
    EXPECT_TRUE(
        test::wait_until([&] { return ConfigManager(home_.path()).flag("close_to_tray_notified"); }, 5s));

    // A click on the tray icon shows it again.
    ASSERT_FALSE(tray.empty());
    session_.run({"/usr/bin/xdotool", "mousemove", "--window", tray, "10", "10", "click", "1"});
    EXPECT_TRUE(test::wait_until([&] { return !session_.find_window("소르바네").empty(); }, 10s));

    // Two clicks 40 ms apart end with the window on screen (mapped, not only shown for
    // Qt); clicks further apart hide and show it again.
    session_.run({"/usr/bin/xdotool", "mousemove", "--window", tray, "10", "10", "click", "--repeat", "2",
                  "--delay", "40", "1"});
    test::wait_until([] { return false; }, 700ms);
    EXPECT_FALSE(session_.find_window("소르바네").empty()) << "left unmapped after a quick double click";
    session_.run({"/usr/bin/xdotool", "mousemove", "--window", tray, "10", "10", "click", "1"});
    EXPECT_TRUE(test::wait_until([&] { return session_.find_window("소르바네").empty(); }, 10s));
    test::wait_until([] { return false; }, 400ms);
    session_.run({"/usr/bin/xdotool", "mousemove", "--window", tray, "10", "10", "click", "1"});
    EXPECT_TRUE(test::wait_until([&] { return !session_.find_window("소르바네").empty(); }, 10s));
    app.reset();

    // The same application on a desktop with a dark palette.
    const std::string config = home_.path() + "/.config";
    std::filesystem::create_directories(config);
    test::write_text(config + "/kdeglobals", "[Colors:Window]\nBackgroundNormal=32,35,38\n"
                                             "ForegroundNormal=234,236,238\n[Colors:View]\n"
                                             "BackgroundNormal=27,30,32\nForegroundNormal=234,236,238\n"
                                             "[Colors:Button]\nBackgroundNormal=41,44,48\n"
                                             "ForegroundNormal=234,236,238\n");
    auto dark_app = start_app({"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=5"});
    const std::string dark_window = wait_for_window();
    ASSERT_FALSE(dark_window.empty()) << dark_app->err();
    QImage dark;
    test::wait_until(
        [&] {
            dark = session_.screenshot(dark_window, "main-window-dark.png");
            return !dark.isNull() && rgb(dark, 4, 4) == QStringLiteral("#0F172A");
        },
        10s);
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(rgb(dark, 4, 4), QStringLiteral("#0F172A"));
    session_.screenshot("root", "desktop-with-tray.png");
}

TEST_F(DesktopE2E, ConfigurationFolderThatCannotBeMadeIsReportedNotACrash) {
    // "Application Support" is a file, so the configuration folder cannot be created.
    std::filesystem::remove_all(home_.path() + "/Library");
    std::filesystem::create_directories(home_.path() + "/Library");
    test::write_text(home_.path() + "/Library/Application Support", "");
    auto app = start_app();
    const std::string box = wait_for_window();
    ASSERT_FALSE(box.empty()) << app->err();
    session_.screenshot(box, "startup-failure.png");
    session_.run({"/usr/bin/xdotool", "key", "--window", box, "Return"});
    test::ProcessResult result;
    ASSERT_TRUE(app->wait(10s, &result));
    EXPECT_EQ(result.exit_code, 1);
}

// The first start: the introduction comes before the main window, Return walks through
// it, and finishing it is remembered. Closing it instead still opens the window.
TEST_F(DesktopE2E, FirstStartShowsTheIntroductionBeforeTheWindow) {
    ASSERT_TRUE(ConfigManager(home_.path()).set_onboarding_completed(false));
    auto app = start_app();
    const std::string intro = wait_for_introduction();
    ASSERT_FALSE(intro.empty()) << app->err();
    EXPECT_TRUE(session_.find_window("소르바네").empty());
    test::wait_until([] { return false; }, 700ms);
    session_.screenshot(intro, "onboarding-welcome.png");
    session_.run({"/usr/bin/xdotool", "key", "--window", intro, "Return"});
    test::wait_until([] { return false; }, 700ms);
    session_.screenshot(intro, "onboarding-features.png");
    session_.run({"/usr/bin/xdotool", "key", "--window", intro, "Return"});
    // On a loaded machine a key can come before the dialog takes keys: while the
    // introduction stays, the last page's Return is pressed again.
    for (int tries = 0; tries < 20 && !session_.find_window("소르바네 시작하기.*").empty(); ++tries) {
        test::wait_until([] { return false; }, 700ms);
        if (!session_.find_window("소르바네 시작하기.*").empty()) {
            session_.run({"/usr/bin/xdotool", "key", "--window", intro, "Return"});
        }
    }
    EXPECT_FALSE(wait_for_window().empty());
    EXPECT_TRUE(session_.find_window("소르바네 시작하기.*").empty());
    EXPECT_TRUE(ConfigManager(home_.path()).is_onboarding_completed());
}

TEST_F(DesktopE2E, ClosingTheIntroductionStillOpensTheWindow) {
    ASSERT_TRUE(ConfigManager(home_.path()).set_onboarding_completed(false));
    auto app = start_app();
    const std::string intro = wait_for_introduction();
    ASSERT_FALSE(intro.empty()) << app->err();
    session_.run({"/usr/bin/icesh", "-window", intro, "close"});
    EXPECT_FALSE(wait_for_window().empty());
    EXPECT_FALSE(ConfigManager(home_.path()).is_onboarding_completed());
}

} // namespace
} // namespace sorvane
