// The watched folder list in the window, with automatic conversion off: rows, sizes and
// wheel handling, missing folders, the buttons, the context menu, opening a folder, the
// one-time guide, and adding (with the access warm-up) and removing folders.
#include "agent/launch_agent_manager.h"
#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/dialogs/folder_add_guide_dialog.h"
#include "app/folders/folder_list_item_widget.h"
#include "app/folders/folder_registry.h"
#include "app/main_window/dialog_prompts.h"
#include "app/main_window/main_window.h"
#include "platform/folder_opener.h"
#include "tests/app/support/access_rights.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/script_on_path.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/process_runner.h"
#include "tests/support/qt_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::nfd;
using test::q;
using test::write_text;

// Works the folder list of a real main window over a temporary home and compares what it shows
// with what the configuration stores. Most tests store folders first and then build the window,
// which fills its rows from the configuration. Clicks that open dialogs are answered by a
// ModalScript queued beforehand, and the titles and texts it recorded are checked afterwards. A
// few tests leave the window out and drive FolderRegistry, DialogPrompts or the guide dialog on
// their own.
class FolderListTest : public testing::Test {
protected:
    // Call this after the folders are stored. The window is shown because visibility and row sizes
    // are meaningful only then.
    std::unique_ptr<MainWindow> make_window() {
        auto window = std::make_unique<MainWindow>(test::test_context(home_.path(), agent_));
        window->show();
        QApplication::processEvents(); // lays out the list's rows
        return window;
    }
    // Creates and stores "폴더0", "폴더1" and so on, and returns the last path, which for a count of 1
    // is the only one.
    std::string add_folders(int count) {
        std::string last;
        for (int i = 0; i < count; ++i) {
            last = home_.make_dir("폴더" + std::to_string(i));
            EXPECT_TRUE(config().add_checked_folder(last));
        }
        return last;
    }
    // Returns a new ConfigManager on each call, so a check reads what the window has saved and not
    // a state remembered by the test.
    ConfigManager config() const { return ConfigManager(home_.path()); }
    // Looks the widget up afresh. Fetch it again after reload() instead of keeping an older
    // pointer, since rows may have been rebuilt; the result is null if the row carries no such
    // widget.
    FolderListItemWidget* row_widget(MainWindow& window, int row) {
        const test::WindowParts ui(window);
        return qobject_cast<FolderListItemWidget*>(ui.folder_list->itemWidget(ui.folder_list->item(row)));
    }
    // Sets the same flag that passing the guide with its box ticked saves, so the next add goes
    // straight to the chooser.
    void skip_guide() { config().set_flag("folder_add_guide_notified", true); }

    test::TempHome home_;
    test::StandInAgent agent_;
};

TEST_F(FolderListTest, ListHeightScrollingAndWheelFollowTheFolderCount) {
    struct Case {
        int folders;
        int height;
        bool list_visible;
        Qt::ScrollBarPolicy policy;
        bool wheel_taken;
    };
    // Rows are 60 pixels high. Two need 120 and fit into 140, so nothing scrolls; three need 180,
    // so the scroll bar is allowed and the wheel is used. With no folders the list gives way to
    // the empty state but keeps the height of 80.
    const Case cases[] = {
        {0, 80, false, Qt::ScrollBarAlwaysOff, false},
        {1, 80, true, Qt::ScrollBarAlwaysOff, false},
        {2, 140, true, Qt::ScrollBarAlwaysOff, false},
        {3, 140, true, Qt::ScrollBarAsNeeded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folders);
        // A home of its own for each case, so folders of earlier cases do not add to the count.
        test::TempHome case_home;
        for (int i = 0; i < c.folders; ++i) {
            ASSERT_TRUE(ConfigManager(case_home.path())
                            .add_checked_folder(case_home.make_dir("f" + std::to_string(i))));
        }
        MainWindow window(test::test_context(case_home.path(), agent_));
        const test::WindowParts ui(window);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(ui.folder_list->height(), c.height);
        EXPECT_EQ(ui.folder_list->isVisible(), c.list_visible);
        EXPECT_EQ(ui.empty_state->isVisible(), !c.list_visible);
        EXPECT_EQ(ui.folder_list->verticalScrollBarPolicy(), c.policy);
        EXPECT_EQ(ui.folder_list->count(), c.folders);

        // A wheel turn over a list that cannot scroll is left for the widgets around it.
        QWidget* viewport = ui.folder_list->viewport();
        const QPointF at(20, 20);
        // An angle delta of -120 is one notch of an ordinary wheel, turned to scroll down.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once, so the accepted flag can be read from the local event right
        // after it.
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_EQ(wheel.isAccepted(), c.wheel_taken);
        // The bar moves off 0 exactly in the case where the wheel turn was accepted.
        EXPECT_EQ(ui.folder_list->verticalScrollBar()->value() > 0, c.wheel_taken);
    }
}

TEST_F(FolderListTest, RowsShowNameAndPathAndCarryThePath) {
    // The name is decomposed and holds a blank and "#". The row has to show it as it is on disk,
    // without composing it.
    const std::string folder = home_.make_dir("문서/" + nfd("프로젝트 #1"));
    ASSERT_TRUE(config().add_checked_folder(folder));
    auto window = make_window();
    const test::WindowParts ui(*window);
    QListWidgetItem* item = ui.folder_list->item(0);
    // The item carries the full path as data, because the visible text may be shortened and cannot
    // be turned back into a path.
    EXPECT_EQ(item->data(Qt::UserRole).toString(), q(folder));
    // Only the height is asked for; a width of 0 makes no demand on the list.
    EXPECT_EQ(item->sizeHint(), QSize(0, 60));
    // The item repeats the name and path for assistive tools, which read the item and not just the
    // widget drawn over it.
    EXPECT_EQ(item->data(Qt::AccessibleTextRole).toString(), q(nfd("프로젝트 #1")));
    EXPECT_EQ(item->data(Qt::AccessibleDescriptionRole).toString(), q(folder));

    FolderListItemWidget* row = row_widget(*window, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->height(), FolderListItemWidget::kFixedHeight);
    ASSERT_NE(test::folder_row_name(*row), nullptr); // "folderItemName", "folderItemPath", "folderItemIcon"
    ASSERT_NE(test::folder_row_path(*row), nullptr);
    ASSERT_NE(test::folder_row_icon(*row), nullptr);
    EXPECT_EQ(test::folder_row_name(*row)->text(), q(nfd("프로젝트 #1")));
    EXPECT_EQ(test::folder_row_path(*row)->toolTip(), q(folder));
    EXPECT_EQ(row->accessibleDescription(), q(folder));
    EXPECT_FALSE(row->is_missing());
    EXPECT_EQ(test::folder_row_icon(*row)->size(), QSize(28, 28));

    // Too narrow for the whole path: its middle gives way, both ends stay.
    row->resize(220, FolderListItemWidget::kFixedHeight);
    // U+2026 is the ellipsis that takes the place of the removed middle part.
    const QString shown = test::folder_row_path(*row)->text();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("#1"))) << shown.toStdString();
    // Never squeezed below 80 pixels of text.
    row->resize(10, FolderListItemWidget::kFixedHeight);
    // Shortened text can come out narrower than the room it is fitted into, so the check asks for
    // 40 pixels and not the full 80.
    EXPECT_GE(
        test::folder_row_path(*row)->fontMetrics().horizontalAdvance(test::folder_row_path(*row)->text()),
        40);

    // The root has no last component, so it is shown as itself; a trailing slash is ignored, which
    // makes "/a/b/" show as "b".
    EXPECT_EQ(FolderListItemWidget::display_name(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(FolderListItemWidget::display_name(QStringLiteral("/a/b/")), QStringLiteral("b"));
}

TEST_F(FolderListTest, FolderThatDisappearedShowsAsMissingUntilItReturns) {
    const std::string folder = add_folders(1);
    const std::string moved = folder + "-moved";
    // Moved away before the window is built, so the row starts out as missing.
    std::filesystem::rename(folder, moved);
    auto window = make_window();
    const test::WindowParts ui(*window);
    FolderListItemWidget* row = row_widget(*window, 0);
    EXPECT_TRUE(row->is_missing());
    EXPECT_TRUE(test::folder_row_path(*row)->text().startsWith(QStringLiteral("⚠ 찾을 수 없음 · ")));
    EXPECT_EQ(test::folder_row_name(*row)->styleSheet(),
              QStringLiteral(
                  "color: #B91C1C; font-size: 9.75pt; font-weight: 600; text-decoration: line-through;"));
    EXPECT_EQ(test::folder_row_path(*row)->styleSheet(),
              QStringLiteral("color: #B91C1C; font-size: 8.25pt;"));
    EXPECT_EQ(row->toolTip(),
              QStringLiteral("이 폴더를 찾을 수 없습니다. 이름이 바뀌었거나 이동·삭제됐을 수 있어요.\n"
                             "우클릭 → '자동 변환 목록에서 제거' 후 재등록하세요."));
    // The missing state is in the accessible text too, as colour and strike-through alone say
    // nothing to a screen reader.
    EXPECT_TRUE(ui.folder_list->item(0)
                    ->data(Qt::AccessibleTextRole)
                    .toString()
                    .contains(QStringLiteral("찾을 수 없음")));

    std::filesystem::rename(moved, folder);
    // reload() looks at the disk again, and the row widget is then fetched anew.
    ui.folders->reload();
    row = row_widget(*window, 0);
    EXPECT_FALSE(row->is_missing());
    EXPECT_EQ(test::folder_row_path(*row)->text().left(1), QStringLiteral("/"));
    // Switching to missing and back must leave no trace: the name's own style sheet and the row's
    // tooltip are empty again.
    row->set_missing(true);
    row->set_missing(false);
    EXPECT_TRUE(test::folder_row_name(*row)->styleSheet().isEmpty());
    EXPECT_TRUE(row->toolTip().isEmpty());
}

TEST_F(FolderListTest, FolderButtonsNeedASelectedRow) {
    add_folders(2);
    auto window = make_window();
    const test::WindowParts ui(*window);
    EXPECT_FALSE(ui.remove_button->isEnabled());
    EXPECT_FALSE(ui.open_button->isEnabled());
    ui.folder_list->setCurrentRow(1);
    EXPECT_TRUE(ui.remove_button->isEnabled());
    EXPECT_TRUE(ui.open_button->isEnabled());
    // Reloading drops the selection, and the buttons follow it.
    ui.folders->reload();
    EXPECT_FALSE(ui.remove_button->isEnabled());

    test::ModalScript script;
    // One press for each of the two warnings that the direct calls below bring up.
    script.press().press();
    // Nothing selected (the buttons are disabled then): the registry says what is missing.
    ui.folders->remove(std::nullopt);
    ui.folders->open(std::nullopt);
    EXPECT_EQ(script.titles(), (QStringList{QStringLiteral("경고"), QStringLiteral("경고")}));
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("제거할 폴더를 선택해주세요."));
    EXPECT_EQ(script.boxes()[1].text, QStringLiteral("열 폴더를 먼저 선택해주세요."));
}

TEST_F(FolderListTest, GuideComesFirstUntilPassedWithItsBoxTicked) {
    const std::string folder = home_.make_dir("새 폴더");
    auto window = make_window();
    const test::WindowParts ui(*window);

    // Cancelled: the add stops before the chooser.
    test::ModalScript cancelled;
    // A single step is queued, for the guide. With unexpected() at 0 afterwards, no chooser can
    // have followed it.
    cancelled.reject_dialog();
    ui.add_button->click();
    EXPECT_TRUE(cancelled.wait_finished());
    EXPECT_EQ(cancelled.unexpected(), 0);
    EXPECT_TRUE(ui.folders->folders().empty());

    // Passed with the box cleared: the chooser comes, the guide stays for next time.
    test::ModalScript cleared;
    cleared
        .then([](QWidget* dialog) {
            auto* guide = qobject_cast<FolderAddGuideDialog*>(dialog);
            ASSERT_NE(guide, nullptr);
            EXPECT_EQ(guide->windowTitle(), QStringLiteral("자동 변환 폴더 추가 안내"));
            // The box starts out ticked. The clearing below is therefore explicit, while the later
            // "ticked" script just accepts the dialog.
            EXPECT_TRUE(guide->dont_show_again());
            QCheckBox* box = test::check_box_named(*guide, QStringLiteral("앞으로 이 안내를 보지 않기"));
            ASSERT_NE(box, nullptr);
            box->setChecked(false);
            guide->accept();
        })
        .choose_folder(QString());
    ui.add_button->click();
    EXPECT_TRUE(cleared.wait_finished());
    // Passing the guide is not enough to silence it; the flag depends on the box.
    EXPECT_FALSE(config().flag("folder_add_guide_notified"));

    // Passed with the box ticked: saved, and the next add goes straight to the chooser.
    test::ModalScript ticked;
    ticked.accept_dialog().choose_folder(QString());
    ui.add_button->click();
    EXPECT_TRUE(ticked.wait_finished());
    EXPECT_TRUE(config().flag("folder_add_guide_notified"));

    test::ModalScript straight;
    // No step for the guide here: the first dialog has to be the chooser, and the press answers
    // the success message.
    straight.choose_folder(q(folder)).press();
    ui.add_button->click();
    EXPECT_TRUE(straight.wait_finished());
    EXPECT_EQ(straight.titles(), QStringList{QStringLiteral("성공")});
    EXPECT_EQ(straight.unexpected(), 0);
}

TEST(FolderAddGuideDialog, HoldsItsThirteenPieces) {
    FolderAddGuideDialog guide;
    const QStringList pieces = FolderAddGuideDialog::body_html().split(QStringLiteral("<br>"));
    // Twelve line breaks make thirteen pieces. The empty ones at 4 and 10 are blank lines, which
    // set off the heading at 5 and the lines up to 9 as a block.
    ASSERT_EQ(pieces.size(), 13);
    EXPECT_TRUE(pieces[4].isEmpty());
    EXPECT_TRUE(pieces[10].isEmpty());
    EXPECT_EQ(pieces[5], QStringLiteral("<b>다음 경로는 안전을 위해 차단됩니다:</b>"));
    EXPECT_EQ(guide.minimumWidth(), 520);
    EXPECT_EQ(guide.layout()->contentsMargins(), QMargins(22, 20, 22, 16));
    auto* primary = guide.findChild<QPushButton*>(QStringLiteral("primaryButton"));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->text(), QStringLiteral("폴더 선택으로"));
    // Being the default button lets Return move on to the folder choice.
    EXPECT_TRUE(primary->isDefault());
    EXPECT_NE(test::check_box_named(guide, QStringLiteral("앞으로 이 안내를 보지 않기")), nullptr);
}

TEST_F(FolderListTest, AddingReportsExistingNamesThatAreNotNfc) {
    skip_guide();
    const std::string with_nfd = home_.make_dir("받은 파일");
    // This file and the folder below have decomposed names, so together they give the "2개" in the
    // message; folders count as well as files.
    write_text(with_nfd + "/" + nfd("회의록.txt"), "x");
    home_.make_dir("받은 파일/" + nfd("사진"));
    const std::string plain = home_.make_dir("plain");
    auto window = make_window();
    const test::WindowParts ui(*window);

    test::ModalScript script;
    // The answers are consumed in order across both clicks: chooser and message, then chooser and
    // message.
    script.choose_folder(q(with_nfd)).press().choose_folder(q(plain)).press();
    ui.add_button->click();
    ui.add_button->click();
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[0].icon, QMessageBox::Information);
    EXPECT_EQ(script.boxes()[0].title, QStringLiteral("성공"));
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(with_nfd) +
                  QStringLiteral(
                      "\n\n기존 NFD 파일 2개 감지. 자동 변환 토글을 켜면 백그라운드에서 NFC로 바뀝니다."));
    // With nothing to convert the sentence about existing names is left out altogether; no count
    // of 0 is shown.
    EXPECT_EQ(script.boxes()[1].text, QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(plain));
    EXPECT_EQ(config().checked_folders(), (std::vector<std::string>{with_nfd, plain}));
    EXPECT_EQ(ui.folder_list->count(), 2);
    // Adding a folder only stores it; automatic conversion stays off until the user turns it on.
    EXPECT_FALSE(config().is_launch_agent_enabled());
}

TEST_F(FolderListTest, AddingRefusesDangerousPathsAndIgnoresListedOnes) {
    skip_guide();
    const std::string listed = add_folders(1);
    const std::string library = home_.make_dir("Library/Mobile Documents");
    const std::string link = home_.path() + "/바로가기";
    // The link leads to the folder already listed, so it tests whether the path is resolved before
    // it is compared and stored.
    std::filesystem::create_directory_symlink(listed, link);
    auto window = make_window();
    const test::WindowParts ui(*window);

    test::ModalScript script;
    // Three folders are chosen but two messages are pressed, because choosing a listed folder by
    // its own path brings up no message.
    script.choose_folder(q(listed)).choose_folder(q(library)).press().choose_folder(q(link)).press();
    ui.add_button->click(); // already listed: nothing at all
    ui.add_button->click(); // refused
    ui.add_button->click(); // resolves to the listed folder: stored once
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.titles(), (QStringList{QStringLiteral("차단된 경로"), QStringLiteral("성공")}));
    // The dialog puts a general sentence first and then the rule's own reason, which quotes the
    // path.
    EXPECT_EQ(
        script.boxes()[0].text,
        QStringLiteral("이 경로는 안전을 위해 자동 변환 폴더로 추가할 수 없습니다.\n\n'") + q(library) +
            QStringLiteral(
                "'은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n변환 시 다른 앱이 손상될 수 "
                "있습니다."));
    // The link was answered with the success message, yet the list still holds the one real path.
    EXPECT_EQ(config().checked_folders(), std::vector<std::string>{listed});
    EXPECT_EQ(ui.folder_list->count(), 1);
}

TEST_F(FolderListTest, AddingRefusesAWorkTreeAndSaysWhy) {
    skip_guide();
    const std::string cloned = home_.make_dir("프로젝트");
    write_text(cloned + "/" + nfd("보고서.txt"), "x");
    // Puts the common options ahead of the subcommand, so {"add", "."} runs as "git -C <folder> -c
    // ... add .". The name and mail address are passed along because a commit needs them and the
    // machine may have none configured.
    const auto git = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"/usr/bin/env", "git", "-C", cloned, "-c", "user.name=t", "-c",
                                   "user.email=t@example.org"});
        const test::ProcessResult result = test::run_process(args);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    };
    git({"init", "-q"});
    git({"add", "."});
    git({"commit", "-q", "-m", "first"});
    // For Mercurial the ".hg" folder alone is enough to mark a work tree; no program is run.
    home_.make_dir("hg/.hg");
    const std::string linked = home_.make_dir("linked");
    // A linked work tree has a ".git" file pointing elsewhere in place of a ".git" folder.
    write_text(linked + "/.git", "gitdir: " + cloned + "/.git/worktrees/linked\n");
    auto window = make_window();
    const test::WindowParts ui(*window);

    // The three forms of a work tree: a ".git" folder, a ".hg" folder and a ".git" file. They
    // share one message, which differs only in the folder at its end.
    const std::string work_trees[] = {cloned, home_.path() + "/hg", linked};
    for (const std::string& folder : work_trees) {
        SCOPED_TRACE(folder);
        test::ModalScript script;
        script.choose_folder(q(folder)).press();
        ui.add_button->click();
        ASSERT_TRUE(script.wait_finished());
        ASSERT_EQ(script.titles(), QStringList{QStringLiteral("저장소 폴더")});
        EXPECT_EQ(script.boxes()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(
            script.boxes()[0].text,
            QStringLiteral("이 폴더는 버전 관리 저장소(Git 등)의 작업 폴더라서 자동 변환 폴더로 추가할 수 "
                           "없습니다.\n\n저장소 안의 파일·폴더 이름은 저장소에 기록된 데이터입니다. "
                           "이름을 바꾸려면 버전 관리 도구로 바꿔주세요(예: git mv).\n\n폴더: ") +
                q(folder));
    }
    EXPECT_TRUE(config().checked_folders().empty());
    EXPECT_EQ(ui.folder_list->count(), 0);
    // The folder that holds the repository is an ordinary folder, and its count leaves
    // the repository out.
    test::ModalScript script;
    // The home contains the clone with its decomposed file name. The message checked below has no
    // sentence about existing names, which shows that the clone was passed over.
    script.choose_folder(q(home_.path())).press();
    ui.add_button->click();
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("성공")});
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(home_.path()));
}

TEST_F(FolderListTest, RefusedAccessIsExplainedAndTheFolderStillAdded) {
    skip_guide();
    const std::string folder = home_.make_dir("보관함");
    const std::string locked = home_.make_dir("보관함/잠김");
    ::chmod(locked.c_str(), 0);
    test::PermissionBitsEnforced enforced;
    // Where mode 0 does not stop this user, as with root, there is no refusal to report and the
    // test is skipped.
    if (!test::PermissionBitsEnforced::denies_listing(locked.c_str())) {
        GTEST_SKIP() << "permission bits are not enforced for this user";
    }
    auto window = make_window();
    const test::WindowParts ui(*window);
    test::ModalScript script;
    // Two messages follow a single choice: the warning about access and then the success.
    script.choose_folder(q(folder)).press().press();
    ui.add_button->click();
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.titles(), (QStringList{QStringLiteral("권한 필요"), QStringLiteral("성공")}));
    EXPECT_EQ(script.boxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("선택한 폴더에 접근하려면 권한이 필요합니다.\n\n파일 "
                                                     "관리자의 폴더 속성에서\n소르바네가 읽고 쓸 수 "
                                                     "있는지 확인해주세요.\n\n폴더: ") +
                                          q(folder));
    // The warning does not call the add off: the folder is stored although part of it could not be
    // read.
    EXPECT_EQ(config().checked_folders(), std::vector<std::string>{folder});
}

// Prompts that choose one folder and give up on the busy note at once, as a user who
// presses its "취소" before the look at the folder ends.
class CancellingPrompts : public UserPrompts {
public:
    explicit CancellingPrompts(QString folder) : folder_(std::move(folder)) {}
    // Keeps the titles only, which is enough to tell whether a message was shown at all.
    void show_message(Icon, const QString& title, const QString&, const QString&, const QString&) override {
        titles << title;
    }
    // This answer and the other fixed ones below decline or close, so a question asked by surprise
    // changes nothing.
    bool confirm(const QString&) override { return false; }
    std::optional<QString> choose_file_or_folder(const QString&, const QString&) override { return {}; }
    QString choose_folder(const QString&, const QString&) override { return folder_; }
    std::optional<bool> folder_add_guide() override { return false; }
    bool wait_with_note(const QString&, const QString&,
                        const std::function<void(std::function<void()> done)>& start) override {
        // The work is really started, but with a "done" that does nothing. The false returned next
        // tells the caller that the user gave up before the end.
        start([] {});
        return false;
    }
    ScanAnswer scan_result(const ScanReport&) override { return ScanAnswer::Close; }
    UpdateAnswer update_available(const UpdateNotice&) override { return UpdateAnswer::Later; }

    QStringList titles;

private:
    QString folder_;
};

TEST_F(FolderListTest, CancellingTheFolderCheckAddsNothing) {
    const std::string folder = home_.make_dir("큰 폴더");
    write_text(folder + "/" + nfd("문서.txt"), "x");
    // Shared by the registry and the conversion controller, and read again below to see what was
    // stored.
    ConfigManager store(home_.path());
    CancellingPrompts prompts(q(folder));
    LaunchAgentManager manager(home_.path(), home_.path() + "/build/bin/Sorvane");
    AutoConversionController conversion(store, manager, agent_.query(), home_.path() + "/build/bin/Sorvane",
                                        prompts);
    const std::unique_ptr<FolderOpener> opener = make_folder_opener();
    // Takes the objects built above it, so it is declared last and destroyed first.
    FolderRegistry registry(home_.path(), store, *opener, conversion, prompts);

    registry.add();
    // Both the registry's own list and the stored one have to stay empty.
    EXPECT_TRUE(registry.folders().empty());
    EXPECT_TRUE(store.checked_folders().empty());
    // The worker, told to stop, ends without a word reaching the user.
    EXPECT_TRUE(test::wait_until([&] { return registry.findChildren<QThread*>().isEmpty(); }, 10s));
    // Checked after the worker has ended, so a message that came late would be caught too.
    EXPECT_TRUE(prompts.titles.isEmpty());
}

TEST(FolderCheckNote, EndsWithTheWorkOrWithItsCancelButton) {
    DialogPrompts prompts(nullptr);
    // Presses the note's button as soon as the note shows.
    QTimer presser;
    // wait_with_note does not return while the note is up, so the press has to come from a timer,
    // which looks for the note every 10 ms.
    presser.setInterval(10);
    QObject::connect(&presser, &QTimer::timeout, [] {
        // The note is not handed out by wait_with_note, so it is found among the top-level widgets
        // by its type.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* note = qobject_cast<QProgressDialog*>(widget);
            if (note != nullptr && note->isVisible()) {
                auto* button = note->findChild<QPushButton*>();
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QStringLiteral("취소"));
                button->click();
            }
        }
    });
    // Started before the call below, which would otherwise wait for a "done" that is only put
    // aside.
    presser.start();
    std::function<void()> late;
    // The start function just stores "done", so the button is the one way out and the result is
    // false.
    EXPECT_FALSE(prompts.wait_with_note(QStringLiteral("폴더 등록"),
                                        QStringLiteral("폴더 권한을 확인하는 중입니다..."),
                                        [&](std::function<void()> done) { late = std::move(done); }));
    // Stopped here because it would press the button of the second note as well.
    presser.stop();
    late(); // the work ends after the note is gone: nothing happens

    // "done" is called 20 ms after the start, while nothing presses the button, so the wait ends
    // with true.
    EXPECT_TRUE(prompts.wait_with_note(
        QStringLiteral("폴더 등록"), QStringLiteral("폴더 권한을 확인하는 중입니다..."),
        [](std::function<void()> done) { QTimer::singleShot(20, std::move(done)); }));
}

TEST_F(FolderListTest, RemovingAsksFirst) {
    add_folders(2);
    auto window = make_window();
    const test::WindowParts ui(*window);
    ui.folder_list->setCurrentRow(0);
    // Taken before anything is removed; afterwards index 0 belongs to the other folder.
    const std::string first = ui.folders->folders()[0];

    test::ModalScript script;
    // The first question is declined and must leave both rows; the second is confirmed.
    script.press(QMessageBox::No).press(QMessageBox::Yes);
    ui.remove_button->click();
    EXPECT_EQ(ui.folder_list->count(), 2);
    // Selected again explicitly, so the second attempt does not depend on whether the selection
    // survived the first.
    ui.folder_list->setCurrentRow(0);
    ui.remove_button->click();
    ASSERT_TRUE(script.wait_finished());
    ASSERT_EQ(script.titles(), (QStringList{QStringLiteral("확인"), QStringLiteral("확인")}));
    EXPECT_EQ(script.boxes()[0].text,
              QStringLiteral("다음 폴더를 자동 변환 목록에서 제거하시겠습니까?\n\n") + q(first));
    EXPECT_EQ(ui.folder_list->count(), 1);
    EXPECT_EQ(config().checked_folders().size(), 1u);
    EXPECT_NE(config().checked_folders()[0], first);
    // No row is selected after a removal, so a second press cannot take out the next folder by
    // accident.
    EXPECT_FALSE(ui.remove_button->isEnabled());
}

// A stand-in for the desktop's opener that notes what it was asked to open.
class RecordingOpener : public test::ScriptOnPath {
public:
    // The script writes its arguments one per line into "opened" beside itself, and ">" replaces
    // what an earlier call wrote. Two arguments would show up as two lines.
    RecordingOpener() : ScriptOnPath("xdg-open", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened\"\n") {}
    std::string opened() const { return test::read_text(dir() + "/opened"); }
};

// The opener gets one file:// URL: a folder whose name starts with "-" cannot pass
// for an option, and "#", "%", blanks and line breaks survive.
TEST_F(FolderListTest, TheOpenerGetsAFileUrlThatNoNameCanBend) {
    // Pairs a folder name with its encoded form. A blank becomes %20, "#" %23, "%" %25, "?" %3F,
    // "=" %3D and a line break %0A, while "-" needs no encoding. Letters outside ASCII are encoded
    // byte by byte from UTF-8.
    const std::pair<const char*, const char*> folders[] = {
        {"열 폴더 #1", "%EC%97%B4%20%ED%8F%B4%EB%8D%94%20%231"},
        {"-n", "-n"},
        {"--help 100%", "--help%20100%25"},
        {"줄\n바꿈?a=b", "%EC%A4%84%0A%EB%B0%94%EA%BF%88%3Fa%3Db"},
    };
    for (const auto& [name, encoded] : folders) {
        SCOPED_TRACE(name);
        const std::string folder = home_.make_dir(std::string("opened/") + name);
        ASSERT_TRUE(config().add_checked_folder(folder));
        auto window = make_window();
        const test::WindowParts ui(*window);
        // A new opener for each folder, so an earlier URL cannot satisfy the wait below.
        RecordingOpener opener;
        // The folder is removed at the end of each round, so the last row is the one just added.
        ui.folder_list->setCurrentRow(ui.folder_list->count() - 1);
        ui.open_button->click();
        // The home's path goes in without encoding, which holds as long as it has no characters
        // that need it.
        const std::string url = "file://" + home_.path() + "/opened/" + encoded;
        // The opener runs as a process of its own, hence the wait. Comparing the whole text with
        // one closing line break also shows that there was a single argument.
        EXPECT_TRUE(test::wait_until([&] { return opener.opened() == url + "\n"; }, std::chrono::seconds(5)))
            << opener.opened();
        // Decoding the expected URL has to lead back to the folder, which checks the table itself.
        EXPECT_EQ(QUrl::fromEncoded(QByteArray::fromStdString(url)).toLocalFile().toStdString(), folder);
        ASSERT_TRUE(config().remove_checked_folder(folder));
    }
}

TEST_F(FolderListTest, OpeningShowsTheFolderOrSaysWhyNot) {
    const std::string folder = home_.make_dir("열 폴더");
    ASSERT_TRUE(config().add_checked_folder(folder));
    // Stored second, so it is row 1; "열 폴더" is row 0.
    const std::string gone = add_folders(1);
    auto window = make_window();
    const test::WindowParts ui(*window);
    {
        RecordingOpener opener;
        ui.folder_list->setCurrentRow(0);
        ui.open_button->click();
        EXPECT_TRUE(test::wait_until(
            [&] {
                // The script ends its line with a break, which is trimmed before the URL is
                // decoded.
                const QByteArray url = QByteArray::fromStdString(opener.opened()).trimmed();
                return QUrl::fromEncoded(url).toLocalFile().toStdString() == folder;
            },
            std::chrono::seconds(5)))
            << opener.opened();
    }

    // Removed after the window was built, so the row learns of it only when the folder is opened.
    std::filesystem::remove(gone);
    ui.folder_list->setCurrentRow(1);
    test::ModalScript script;
    script.press();
    ui.open_button->click();
    ASSERT_EQ(script.titles(), QStringList{QStringLiteral("오류")});
    EXPECT_EQ(script.boxes()[0].text, QStringLiteral("폴더를 찾을 수 없습니다.\n\n") + q(gone));
    // The failed attempt also marks the row as missing, without a reload by the test.
    EXPECT_TRUE(row_widget(*window, 1)->is_missing());
    // Back again: opening it finds it, and its row is shown as present at once.
    std::filesystem::create_directory(gone);
    {
        RecordingOpener opener;
        ui.folder_list->setCurrentRow(1);
        ui.open_button->click();
        EXPECT_FALSE(row_widget(*window, 1)->is_missing());
        // The row is updated without losing the selection.
        EXPECT_EQ(ui.folder_list->currentRow(), 1);
        EXPECT_TRUE(test::wait_until([&] { return !opener.opened().empty(); }, std::chrono::seconds(5)));
    }

    // No opener on the search path: that failure is told.
    const std::string previous = std::getenv("PATH");
    ::setenv("PATH", home_.make_dir("empty-bin").c_str(), 1);
    // The search path now holds nothing but an empty folder. Its old value was copied into a
    // string because setenv may invalidate what getenv returned, and it is put back before the
    // checks, so a failed one cannot leave it changed.
    ui.folder_list->setCurrentRow(0);
    test::ModalScript failing;
    failing.press();
    ui.open_button->click();
    ::setenv("PATH", previous.c_str(), 1);
    // The folder itself exists, so this message is about the opener and not about a missing
    // folder.
    ASSERT_EQ(failing.titles(), QStringList{QStringLiteral("오류")});
    EXPECT_EQ(failing.boxes()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(failing.boxes()[0].text,
              QStringLiteral("파일 관리자 열기 실패:\n[Errno 2] No such file or directory: 'xdg-open'"));
}

TEST_F(FolderListTest, ContextMenuActsOnTheRowUnderThePointer) {
    add_folders(2);
    auto window = make_window();
    const test::WindowParts ui(*window);
    const QPoint below_rows(10, ui.folder_list->viewport()->height() - 2);
    // 500 pixels below the viewport there is no row. No script is set up, so a menu here would
    // have nobody to close it, and the current row stays unset.
    emit ui.folder_list->customContextMenuRequested(below_rows + QPoint(0, 500));
    EXPECT_EQ(ui.folder_list->currentRow(), -1);

    // visualItemRect is in viewport coordinates, the same ones the signal carries.
    const QPoint second_row = ui.folder_list->visualItemRect(ui.folder_list->item(1)).center();
    QStringList entries;
    test::ModalScript script;
    // Serves two menus: the first is read and closed without a choice, the second is used to
    // remove the folder, and the last step confirms it.
    script
        .then([&](QWidget* popup) {
            for (QAction* action : qobject_cast<QMenu*>(popup)->actions()) {
                // Separators have no text of their own, so "-" marks their place in the order.
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
            popup->close();
        })
        .choose_menu_entry(QStringLiteral("자동 변환 목록에서 제거"))
        .press(QMessageBox::Yes);
    // The slot runs inside the emit and returns once the menu is closed, so the entries can be
    // compared on the next line.
    emit ui.folder_list->customContextMenuRequested(second_row);
    EXPECT_EQ(entries, (QStringList{QStringLiteral("파일 관리자에서 열기"), QStringLiteral("지금 수동 변환"),
                                    QStringLiteral("-"), QStringLiteral("자동 변환 목록에서 제거")}));
    // The request itself selected the row under the pointer, since no entry was chosen in this
    // menu.
    EXPECT_EQ(ui.folder_list->currentRow(), 1);
    // Noted before the second menu removes it, to show below that the other folder is the one
    // left.
    const std::string second = ui.folders->folders()[1];
    emit ui.folder_list->customContextMenuRequested(second_row);
    ASSERT_TRUE(script.wait_finished());
    EXPECT_EQ(script.titles(), QStringList{QStringLiteral("확인")});
    EXPECT_EQ(config().checked_folders().size(), 1u);
    EXPECT_NE(config().checked_folders()[0], second);
}

} // namespace
} // namespace sorvane
