// The window's log watcher and notification entry point: lines the helper appends to
// the central log become notifications, a missing folder refreshes the folder list,
// and the sound follows the settings switch.
#include "app/folders/folder_list_item_widget.h"
#include "app/main_window/main_window.h"
#include "app/notifications/notifications_controller.h"
#include "shared/log_format.h"
#include "shared/log_protocol.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/recording_notifications.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/event_loop_gaps.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sorvane {
namespace {

// Checks what the window makes of the log by appending lines as the helper would and comparing the
// notifications that reach the recorder. Each test builds its own window, because some need log
// lines or a configured folder in place beforehand. A line is picked up either by the window's own
// timer or by a direct poll_log(), whose end is announced by logPolled. The spy on that signal is
// set up before the poll so that the signal cannot be missed.
class LogNotificationsTest : public testing::Test {
protected:
    std::unique_ptr<MainWindow> make_window() {
        AppContext context = test::test_context(home_.path(), agent_);
        context.notification_routes = notes_.routes();
        return std::make_unique<MainWindow>(context);
    }
    // Creates the directory first, since the log may be written before anything else has made it.
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // this returns.
    void append(const std::string& text) const {
        std::filesystem::create_directories(home_.config_dir());
        std::ofstream(home_.log_path(), std::ios::app) << text;
    }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const auto& n : notes_.shown) {
            out.push_back(n.title + "|" + n.message);
        }
        return out;
    }

    // The windows are locals of the tests, so they are gone before these members are destroyed.
    test::TempHome home_;
    test::StandInAgent agent_;
    test::RecordedNotifications notes_;
};

TEST_F(LogNotificationsTest, HelperLinesBecomeNotificationsEveryTwoSeconds) {
    // This line is already in the log when the window starts and must not be announced: only the
    // two lines appended later may give notifications.
    append("[2026-01-01 10:00:00] 자동 변환 성공: 옛날 → 옛날\n");
    auto window = make_window();
    const test::WindowParts ui(*window);
    EXPECT_EQ(ui.notifications->poll_interval(), std::chrono::milliseconds(2000));
    EXPECT_TRUE(ui.notifications->watching());

    // Items are counted per line: one rename gives "1개", and the failure line with two entries
    // separated by a comma gives "2개".
    append("[2026-01-01 10:00:05] 자동 변환 성공: a → b\n"
           "[2026-01-01 10:00:06] 자동 변환 실패: x: 이유, y: 이유\n");
    // The first tick comes from the window's own timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notes_.shown.size() == 2; }, 5000));
    EXPECT_EQ(titles(),
              (std::vector<std::string>{"소르바네 변환 완료|1개 파일 이름을 변환했습니다.",
                                        "소르바네 변환 실패|2개 파일 변환 실패 — 로그에서 확인하세요."}));
    EXPECT_EQ(notes_.shown[1].kind, NotificationKind::Warning);
    EXPECT_EQ(notes_.sounds, 2);
    // The route that delivered is recorded in the log, and the watcher ignores it.
    const auto messages = test::log_messages(test::read_text(home_.log_path()));
    EXPECT_EQ(messages.back(), "[notify] qt ok: 소르바네 변환 실패");
    // The second poll passes over the lines that the window itself logged for its notifications.
    // If those counted as news, each notification would lead to another.
    QSignalSpy polled(ui.notifications, &NotificationsController::logPolled);
    ui.notifications->poll_log();
    ASSERT_TRUE(polled.wait(5000));
    EXPECT_EQ(notes_.shown.size(), 2u);
}

TEST_F(LogNotificationsTest, MissingFolderRefreshesTheListOnTheNextTurn) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    int rebuilds = 0;
    // A reset of the list's model stands for one rebuild of the folder list.
    QObject::connect(ui.folder_list->model(), &QAbstractItemModel::modelReset, [&] { ++rebuilds; });
    append("[2026-01-01 10:00:00] ⚠ MISSING_FOLDER: /Users/me/보낼 폴더/\n");
    QSignalSpy polled(ui.notifications, &NotificationsController::logPolled);
    ui.notifications->poll_log();
    ASSERT_TRUE(polled.wait(5000));
    ASSERT_EQ(notes_.shown.size(), 1u);
    EXPECT_EQ(notes_.shown[0].title, "자동 변환 폴더가 사라졌습니다");
    EXPECT_EQ(notes_.shown[0].duration_ms, 7000);
    // The notification is out but the list is untouched when the poll reports its end. The rebuild
    // is left to a later turn of the event loop, which qWait lets run, and it happens once.
    EXPECT_EQ(rebuilds, 0);
    QTest::qWait(50);
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(LogNotificationsTest, AFolderThatIsBackIsShownAsBackWithoutABanner) {
    const std::string folder = home_.make_dir("받은 파일");
    ASSERT_TRUE(ConfigManager(home_.path()).add_checked_folder(folder));
    // Moved away after it was registered and before the window is built, so the row starts out as
    // missing.
    std::filesystem::rename(folder, folder + "-away");
    auto window = make_window();
    const test::WindowParts ui(*window);
    // Fetches the row's widget anew at each use, because a rebuild of the list would leave a
    // stored pointer dangling.
    const auto row = [&] {
        return qobject_cast<FolderListItemWidget*>(ui.folder_list->itemWidget(ui.folder_list->item(0)));
    };
    ASSERT_TRUE(row()->is_missing());

    // The folder has to be back before the line is read, so that a refresh prompted by the line
    // finds it on disk.
    std::filesystem::rename(folder + "-away", folder);
    append("[2026-01-01 10:00:00] 폴더 복구됨: " + folder + "\n");
    QSignalSpy polled(ui.notifications, &NotificationsController::logPolled);
    ui.notifications->poll_log();
    ASSERT_TRUE(polled.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row()->is_missing(); }, 1000));
    // A present folder shows its plain path, which begins with a slash, and has no special style
    // on its name.
    EXPECT_EQ(test::folder_row_path(*row())->text().left(1), QStringLiteral("/"));
    EXPECT_TRUE(test::folder_row_name(*row())->styleSheet().isEmpty());
    EXPECT_EQ(ui.folder_list->item(0)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("받은 파일"));
    EXPECT_TRUE(notes_.shown.empty());
}

TEST_F(LogNotificationsTest, AHugeBatchIsReadWithoutHoldingUpTheWindow) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    // A batch of 600,000 renames, as the helper writes it: about 45 MB of summary lines.
    std::vector<std::string> items;
    for (int i = 0; i < 600000; ++i) {
        const std::string name = "보고서 " + std::to_string(i) + ".txt";
        items.push_back(renamed_item(test::nfd(name), name));
    }
    std::string lines;
    // Uses the shared formatting functions, so the test follows the log format if that changes.
    // However many lines the batch takes, it must end in a single notification with the full sum.
    for (const std::string& message : renamed_messages(items)) {
        lines += format_log_form_line("2026-01-01 10:00:00", message);
    }
    append(lines);
    items.clear();

    // Started only now, so the slow building and writing of the batch above does not count as a
    // pause of the window.
    test::EventLoopGaps gaps;
    QSignalSpy polled(ui.notifications, &NotificationsController::logPolled);
    ui.notifications->poll_log();
    ASSERT_TRUE(polled.wait(30000));
    gaps.tick();
    EXPECT_LT(gaps.longest(), 200) << "the window paused while the log was read";
    ASSERT_EQ(notes_.shown.size(), 1u);
    EXPECT_EQ(notes_.shown[0].message, "600000개 파일 이름을 변환했습니다.");
}

TEST_F(LogNotificationsTest, SoundSwitchIsSavedAndFollowed) {
    auto window = make_window();
    const test::WindowParts ui(*window);
    ui.notifications->set_sound_enabled(false);
    // A fresh ConfigManager reads the setting back from the home, which shows that the switch was
    // saved and not just kept in the window.
    EXPECT_FALSE(ConfigManager(home_.path()).flag("notification_sound"));
    ui.notifications->notify(QStringLiteral("제목"), QStringLiteral("내용"), NotificationKind::Error, 1234);
    // The switch silences the sound only; the notification is still shown, with its kind and
    // duration passed on unchanged.
    EXPECT_EQ(notes_.sounds, 0);
    ASSERT_EQ(notes_.shown.size(), 1u);
    EXPECT_EQ(notes_.shown[0].kind, NotificationKind::Error);
    EXPECT_EQ(notes_.shown[0].duration_ms, 1234);
    ui.notifications->set_sound_enabled(true);
    EXPECT_TRUE(ConfigManager(home_.path()).flag("notification_sound"));
    ui.notifications->notify(QStringLiteral("제목"), QStringLiteral("내용"));
    EXPECT_EQ(notes_.sounds, 1);
    // Without a kind argument the notification is an Info one.
    EXPECT_EQ(notes_.shown[1].kind, NotificationKind::Info);
}

} // namespace
} // namespace sorvane
