// The real application under Xvfb with icewm, on a private session bus: a line the
// helper appends to the central log reaches the desktop notification server as a
// banner, and without a server it shows as a balloon of the tray icon.
#include "shared/config_manager.h"
#include "shared/log_format.h"
#include "tests/app/notify/notification_server_process.h"
#include "tests/app/support/x11_session.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::BackgroundProcess;

// Each test has its own display, home folder and log; the test itself starts the server and the
// app, the server first when a banner is expected. Members are destroyed in reverse order, so app_
// goes before the server, home and display it uses.
class NotificationE2E : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ready()) << "Xvfb and icewm did not come up";
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run this test under dbus-run-session";
        // Must precede start_app(), which runs the program with this same folder as HOME.
        ConfigManager(home_.path()).set_onboarding_completed(true);
        ::mkdir((home_.path() + "/run").c_str(), 0700);
    }

    void start_server() {
        server_ = std::make_unique<test::NotificationServerProcess>(record());
        ASSERT_TRUE(server_->ready()) << server_->err();
    }

    void start_app() {
        app_ = std::make_unique<BackgroundProcess>(
            std::vector<std::string>{test::build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane"},
            session_.options(
                {"HOME=" + home_.path(), "XDG_RUNTIME_DIR=" + home_.path() + "/run", "QT_QPA_PLATFORM=xcb"}));
        // A test appends its log line only after this wait, when the program's main window exists.
        ASSERT_TRUE(test::wait_until([&] { return !session_.find_window("소르바네").empty(); }, 20s))
            << app_->err();
    }

    // What the helper writes after renaming one entry.
    void append_helper_success() const {
        // The temporary stream is closed at the end of the statement, so the whole line is in the
        // file on return. The two names look alike but differ in bytes: decomposed before the
        // arrow, composed after it.
        std::ofstream(home_.log_path(), std::ios::app) << format_log_line(
            format_log_timestamp(Clock::now()),
            "자동 변환 성공: " + test::nfd("보고서.txt") + " → " + test::nfc("보고서.txt"));
    }

    std::string record() const { return home_.path() + "/notifications.jsonl"; }
    // The helper's own line goes to the same log, so only messages with the chain's prefix count.
    std::vector<std::string> diagnostics() const {
        std::vector<std::string> out;
        for (const auto& message : test::log_messages(test::read_text(home_.log_path()))) {
            if (message.starts_with("[notify] ")) {
                out.push_back(message);
            }
        }
        return out;
    }

    test::X11Session session_;
    test::TempHome home_;
    std::unique_ptr<test::NotificationServerProcess> server_;
    std::unique_ptr<BackgroundProcess> app_;
};

TEST_F(NotificationE2E, HelperSuccessLineReachesTheNotificationServer) {
    start_server();
    start_app();
    append_helper_success();
    ASSERT_TRUE(test::wait_until([&] { return !server_->calls().empty(); }, 6s)) << app_->err();
    const auto call = server_->calls().front();
    EXPECT_EQ(call["app_name"], "소르바네");
    EXPECT_EQ(call["summary"], "소르바네 변환 완료");
    EXPECT_EQ(call["body"], "1개 파일 이름을 변환했습니다.");
    // The line is written once the server's answer has come back to the program.
    EXPECT_TRUE(test::wait_until([&] { return !diagnostics().empty(); }, 6s));
    // Comparing the whole list also proves that no other route wrote a line.
    EXPECT_EQ(diagnostics(), std::vector<std::string>{"[notify] native ok: 소르바네 변환 완료"});
}

TEST_F(NotificationE2E, WithoutAServerTheTrayShowsTheBalloon) {
    start_app();
    // The tray route is unavailable until an icon exists, so the log line must wait for it.
    ASSERT_TRUE(test::wait_until([&] { return !session_.find_tray_icon("Sorvane").empty(); }, 10s));
    append_helper_success();
    // Two lines are due: the native route's failure, then the tray's success.
    ASSERT_TRUE(test::wait_until([&] { return diagnostics().size() >= 2; }, 6s)) << app_->err();
    const auto lines = diagnostics();
    EXPECT_TRUE(lines[0].starts_with("[notify] native 경로 실패: org.freedesktop.DBus.Error.ServiceUnknown"))
        << lines[0];
    EXPECT_EQ(lines[1], "[notify] qt ok: 소르바네 변환 완료");
    // The condition is never true, so this is a plain pause that gives the balloon time to be
    // drawn before the screenshot.
    test::wait_until([] { return false; }, 700ms);
    session_.screenshot("root", "tray-balloon.png");
}

} // namespace
} // namespace sorvane
