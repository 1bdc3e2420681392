// Files and folders handed to the window: dropped on it (a synthetic drag carrying real
// "text/uri-list" data), or named on the command line or by a later start. Both go
// through the manual conversion's confirmation, run, box and banner, all paths in one
// run; a folder dropped on the folder list is added through the usual steps.
#include "app/main_window/main_window.h"
#include "app/manual_tools/manual_tools_controller.h"
#include "shared/config_manager.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/recording_notifications.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/qt_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;
using test::q;

class WindowDropTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = home_.make_dir("받은 파일");
        AppContext context = test::test_context(home_.path(), agent_);
        context.notification_routes = notes_.routes();
        window_ = std::make_unique<MainWindow>(context);
        window_->show();
    }

    // The drag a file manager makes: enter, move to `target`, drop; whether it was taken.
    bool drop(const QStringList& paths, QWidget* target) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << (path.startsWith(QLatin1String("https:")) ? QUrl(path) : QUrl::fromLocalFile(path));
        }
        data.setUrls(urls);
        EXPECT_TRUE(data.hasFormat(QStringLiteral("text/uri-list")));
        const QPoint at = target->mapTo(window_.get(), target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &move);
        if (!enter.isAccepted() || !move.isAccepted()) {
            return false;
        }
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window_.get(), &dropped);
        return dropped.isAccepted();
    }
    QWidget* tools_area() const { return test::button_named(*window_, QStringLiteral("검사 시작")); }
    // Every scripted box answered and the run over.
    void settle() const {
        EXPECT_TRUE(test::wait_until(
            [this] {
                return script_.pending() == 0 && !window_->findChild<ManualToolsController*>()->busy();
            },
            std::chrono::seconds(60)));
    }
    std::string file(const std::string& name) const {
        const std::string path = folder_ + "/" + name;
        test::write_text(path, "x");
        return path;
    }
    std::size_t event_blocks() const {
        const std::string log = test::read_text(home_.log_path());
        std::size_t count = 0;
        for (auto at = log.find("=== 수동 변환 이벤트 ==="); at != std::string::npos;
             at = log.find("=== 수동 변환 이벤트 ===", at + 1)) {
            ++count;
        }
        return count;
    }

    test::TempHome home_;
    test::StandInAgent agent_;
    test::RecordedNotifications notes_;
    std::string folder_;
    std::unique_ptr<MainWindow> window_;
    test::ModalScript script_;
};

TEST_F(WindowDropTest, FilesAndAFolderDroppedConvertInOneRun) {
    const std::string one = file(nfd("견적서.txt"));
    const std::string two = file(nfd("계약서.pdf"));
    const std::string tree = home_.make_dir("받은 폴더");
    test::write_text(tree + "/" + nfd("사진.jpg"), "x");
    const QStringList paths{q(one), q(two), q(tree)};

    script_.press(QMessageBox::Yes).press(QMessageBox::Ok);
    ASSERT_TRUE(drop(paths, tools_area()));
    settle();
    ASSERT_EQ(script_.boxes().size(), 2u);
    EXPECT_EQ(script_.boxes()[0].title, QStringLiteral("확인"));
    EXPECT_EQ(script_.boxes()[0].text, QStringLiteral("다음 3개 항목을 수동으로 변환하시겠습니까?\n\n") +
                                           paths.join(QLatin1Char('\n')));
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("선택한 항목 변환이 완료되었습니다.\n\n변환: 3개\n실패: 0개\n\n") +
                  paths.join(QLatin1Char('\n')));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("견적서.txt")));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("계약서.pdf")));
    EXPECT_TRUE(test::exists(tree + "/" + nfc("사진.jpg")));
    // One banner for the run, one event block per path.
    ASSERT_EQ(notes_.shown.size(), 1u);
    EXPECT_EQ(notes_.shown[0].message, "3개 파일이 NFC로 변환되었습니다.");
    EXPECT_EQ(event_blocks(), 3u);
}

// One dropped path is the chooser's flow word for word; "No" changes nothing.
TEST_F(WindowDropTest, OnePathAsksAsTheChooserDoesAndNoLeavesIt) {
    const std::string one = file(nfd("메모.txt"));
    script_.press(QMessageBox::No);
    ASSERT_TRUE(drop({q(one)}, tools_area()));
    settle();
    ASSERT_EQ(script_.boxes().size(), 1u);
    EXPECT_EQ(script_.boxes()[0].text, QStringLiteral("다음 파일를 수동으로 변환하시겠습니까?\n\n") + q(one));
    EXPECT_TRUE(test::exists(one));
    EXPECT_TRUE(notes_.shown.empty());
}

// Paths that are gone and folders in dangerous places are left out and said so; what
// remains still converts.
TEST_F(WindowDropTest, MissingAndDangerousPathsAreLeftOutAndSaidSo) {
    const std::string kept = file(nfd("남길.txt"));
    const QString gone = q(folder_ + "/없는 파일");
    const QString library = q(home_.make_dir("Library/Caches"));
    script_.press(QMessageBox::Ok).press(QMessageBox::Ok).press(QMessageBox::Yes).press(QMessageBox::Ok);
    window_->convert_paths({q(kept), gone, library});
    settle();
    ASSERT_EQ(script_.boxes().size(), 4u);
    EXPECT_EQ(script_.boxes()[0].title, QStringLiteral("차단된 경로"));
    EXPECT_EQ(script_.boxes()[1].text, QStringLiteral("대상을 찾을 수 없습니다.\n\n") + gone);
    EXPECT_EQ(script_.boxes()[2].text,
              QStringLiteral("다음 파일를 수동으로 변환하시겠습니까?\n\n") + q(kept));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("남길.txt")));
}

TEST_F(WindowDropTest, WhatIsNoLocalPathIsRefused) {
    EXPECT_FALSE(drop({QStringLiteral("https://example.invalid/a.txt")}, tools_area()));
    EXPECT_TRUE(script_.boxes().empty());
}

// On the folder list a folder is added as with "폴더 추가" (its check, its box, its
// refusals); files, or several folders, are not taken there.
TEST_F(WindowDropTest, AFolderDroppedOnTheListIsAddedThroughTheUsualSteps) {
    ConfigManager(home_.path()).set_flag("folder_add_guide_notified", true);
    const test::WindowParts ui(*window_);
    QWidget* list_area = ui.empty_state;
    EXPECT_FALSE(drop({q(file("a.txt"))}, list_area));
    EXPECT_FALSE(drop({q(folder_), q(home_.make_dir("둘째"))}, list_area));
    EXPECT_TRUE(script_.boxes().empty());

    script_.press(QMessageBox::Ok);
    ASSERT_TRUE(drop({q(folder_)}, list_area));
    settle();
    ASSERT_EQ(script_.boxes().size(), 1u);
    EXPECT_EQ(script_.boxes()[0].text, QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + q(folder_));
    EXPECT_EQ(ConfigManager(home_.path()).checked_folders(), std::vector<std::string>{folder_});

    script_.press(QMessageBox::Ok);
    ASSERT_TRUE(drop({q(home_.make_dir("Library/Mail"))}, ui.folder_list));
    settle();
    EXPECT_EQ(script_.boxes().back().title, QStringLiteral("차단된 경로"));
    EXPECT_EQ(ConfigManager(home_.path()).checked_folders().size(), 1u);
}

} // namespace
} // namespace sorvane
