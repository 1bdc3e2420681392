// The real application on a desktop as Debian's GNOME ships it: no tray (icewm with its
// tray switched off), on a private session bus with a notification server. Closing the
// window keeps the program with its banners, a later start shows the window, a tray
// that comes afterwards gets the icon; paths on the command line, and from a later
// start, are converted after the usual question.
#include "shared/config_manager.h"
#include "shared/log_format.h"
#include "tests/app/notify/notification_server_process.h"
#include "tests/app/support/x11_session.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::BackgroundProcess;

class DesktopSessionE2E : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ready()) << "Xvfb and icewm did not come up";
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run this test under dbus-run-session";
        ConfigManager(home_.path()).set_onboarding_completed(true);
        ::mkdir((home_.path() + "/run").c_str(), 0700);
        server_ = std::make_unique<test::NotificationServerProcess>(home_.path() + "/notifications.jsonl");
        ASSERT_TRUE(server_->ready()) << server_->err();
    }

    test::ProcessOptions app_options() const {
        return session_.options(
            {"HOME=" + home_.path(), "XDG_RUNTIME_DIR=" + home_.path() + "/run", "QT_QPA_PLATFORM=xcb"});
    }
    std::unique_ptr<BackgroundProcess> start_app(const std::vector<std::string>& arguments = {}) const {
        std::vector<std::string> argv{test::build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<BackgroundProcess>(argv, app_options());
    }
    // A later start: it hands over to the running one and ends at once.
    int start_again(const std::vector<std::string>& arguments = {}) const {
        std::vector<std::string> argv{test::build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return test::run_process(argv, app_options()).exit_code;
    }
    bool window_shown() const {
        return test::wait_until([&] { return !session_.find_window("소르바네").empty(); }, 20s);
    }
    // Answers the question and then the result box with Return (their default buttons:
    // Yes, OK) until `done` holds and no box is left. A key that comes before a box takes
    // keys is lost, so Return is pressed again while a box stays (and may then answer
    // the next box before it is seen); the boxes seen are listed in `seen`.
    bool answer_boxes_until(const std::function<bool()>& done, std::vector<std::string>& seen) const {
        return test::wait_until(
            [&] {
                for (const char* title : {"확인", "완료"}) {
                    const std::string box = session_.find_window(std::string(title) + ".*");
                    if (!box.empty()) {
                        if (seen.empty() || seen.back() != title) {
                            seen.emplace_back(title);
                        }
                        test::wait_until([] { return false; }, 300ms);
                        session_.run({"/usr/bin/xdotool", "key", "--window", box, "Return"});
                        return false;
                    }
                }
                return done();
            },
            30s);
    }
    bool banner_with(const std::string& summary) const {
        return test::wait_until(
            [&] {
                for (const auto& call : server_->calls()) {
                    if (call["summary"] == summary) {
                        return true;
                    }
                }
                return false;
            },
            10s);
    }

    test::X11Session session_{test::X11Session::Tray::Later};
    test::TempHome home_;
    std::unique_ptr<test::NotificationServerProcess> server_;
};

TEST_F(DesktopSessionE2E, WithoutATrayClosingKeepsTheProgramAndItsBanners) {
    auto app = start_app();
    ASSERT_TRUE(window_shown()) << app->err();
    EXPECT_TRUE(session_.find_tray_icon("Sorvane").empty());

    session_.run({"/usr/bin/icesh", "-window", session_.find_window("소르바네"), "close"});
    EXPECT_TRUE(test::wait_until([&] { return session_.find_window("소르바네").empty(); }, 10s));
    // Said once, as a banner, since no tray can show a notice.
    ASSERT_TRUE(banner_with("소르바네")) << app->err();
    EXPECT_NE(server_->calls().front()["body"].get<std::string>().find("백그라운드에서 계속 실행"),
              std::string::npos);
    test::wait_until([] { return false; }, 1s);
    EXPECT_TRUE(app->running());

    // The helper's next line still becomes a banner.
    std::ofstream(home_.log_path(), std::ios::app)
        << format_log_line(format_log_timestamp(Clock::now()),
                           "자동 변환 성공: " + test::nfd("보고서.txt") + " → " + test::nfc("보고서.txt"));
    EXPECT_TRUE(banner_with("소르바네 변환 완료")) << app->err();

    // Starting it again (the menu, `sorvane`) shows the window.
    EXPECT_EQ(start_again(), 0);
    EXPECT_TRUE(window_shown());

    // A tray that comes later gets the icon, which then toggles the window.
    ASSERT_TRUE(session_.bring_up_tray());
    std::string tray;
    ASSERT_TRUE(test::wait_until([&] { return !(tray = session_.find_tray_icon("Sorvane")).empty(); }, 15s))
        << session_.tree();
    session_.run({"/usr/bin/xdotool", "mousemove", "--window", tray, "10", "10", "click", "1"});
    EXPECT_TRUE(test::wait_until([&] { return session_.find_window("소르바네").empty(); }, 10s));
    EXPECT_TRUE(app->running());
}

TEST_F(DesktopSessionE2E, PathsOnTheCommandLineAndFromALaterStartAreConverted) {
    const std::string folder = home_.make_dir("받은 파일");
    const std::string first = folder + "/" + test::nfd("견적서.txt");
    const std::string second = folder + "/" + test::nfd("계약서.txt");
    test::write_text(first, "x");
    test::write_text(second, "x");

    auto app = start_app({first});
    ASSERT_TRUE(window_shown()) << app->err();
    std::vector<std::string> seen;
    EXPECT_TRUE(
        answer_boxes_until([&] { return test::exists(folder + "/" + test::nfc("견적서.txt")); }, seen))
        << app->err();
    EXPECT_FALSE(seen.empty()); // asked first, as from the chooser

    // Relative to the later start's own folder, handed over to the running one.
    test::ProcessOptions later = app_options();
    later.working_directory = folder;
    std::vector<std::string> argv{test::build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane",
                                  test::nfd("계약서.txt")};
    EXPECT_EQ(test::run_process(argv, later).exit_code, 0);
    seen.clear();
    EXPECT_TRUE(
        answer_boxes_until([&] { return test::exists(folder + "/" + test::nfc("계약서.txt")); }, seen))
        << app->err();
    EXPECT_TRUE(app->running());
}

// The start at login: no window, the banners all the same; a later start shows it.
TEST_F(DesktopSessionE2E, TheBackgroundStartShowsNoWindowUntilStartedAgain) {
    auto app = start_app({"--background"});
    test::wait_until([] { return false; }, 2s);
    EXPECT_TRUE(app->running()) << app->err();
    EXPECT_TRUE(session_.find_window("소르바네").empty());
    std::ofstream(home_.log_path(), std::ios::app)
        << format_log_line(format_log_timestamp(Clock::now()),
                           "자동 변환 성공: " + test::nfd("보고서.txt") + " → " + test::nfc("보고서.txt"));
    EXPECT_TRUE(banner_with("소르바네 변환 완료")) << app->err();
    // A second start at login finds it running and leaves it as it is.
    EXPECT_EQ(start_again({"--background"}), 0);
    EXPECT_TRUE(session_.find_window("소르바네").empty());
    EXPECT_EQ(start_again(), 0);
    EXPECT_TRUE(window_shown());
}

} // namespace
} // namespace sorvane
