// The manual tools' chooser through the real dialog: a folder, selected in the list or
// typed, comes back as that folder (not entered); a file comes back as itself. The
// chooser is opened by the conversion tile; what it returned is the path the question
// after it names.
#include "app/main_window/main_window.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/recording_notifications.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/qt_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using test::q;

QPushButton* open_button(QFileDialog* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

void click_open(QFileDialog* dialog) {
    QPushButton* open = open_button(dialog);
    if (QTest::qWaitFor([open] { return open->isEnabled(); }, 5000)) {
        open->click();
    } else {
        ADD_FAILURE() << "the Open button stayed disabled";
        dialog->reject();
    }
}

// Types the text into the dialog's name field.
test::ModalScript::Step type_and_open(const QString& text) {
    return [text](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->clear();
        name->insert(text); // as an input method commits Hangul; key clicks carry ASCII only
        click_open(dialog);
    };
}

class FileChooserTest : public testing::Test {
protected:
    void SetUp() override {
        desktop_ = home_.make_dir("Desktop");
        folder_ = home_.make_dir("Desktop/보낼 폴더");
        test::write_text(desktop_ + "/문서.txt", "x");
        AppContext context = test::test_context(home_.path(), agent_);
        context.notification_routes = notes_.routes();
        window_ = std::make_unique<MainWindow>(context);
    }

    // Presses the conversion tile with `answer` for the chooser. A chosen path is asked
    // about next (answered No here) and returned; a cancelled chooser asks nothing.
    std::optional<QString> choose_through_tile(const test::ModalScript::Step& answer, bool expect_choice) {
        const size_t boxes_before = script_.boxes().size();
        script_.then(answer);
        if (expect_choice) {
            script_.press(QMessageBox::No);
        }
        test::button_named(*window_, QStringLiteral("파일 또는 폴더 선택"))->click();
        if (script_.boxes().size() == boxes_before) {
            return std::nullopt;
        }
        const QString question = script_.boxes().back().text;
        return question.mid(question.indexOf(QStringLiteral("\n\n")) + 2);
    }

    test::TempHome home_;
    test::StandInAgent agent_;
    test::RecordedNotifications notes_;
    std::string desktop_;
    std::string folder_;
    std::unique_ptr<MainWindow> window_;
    test::ModalScript script_;
};

TEST_F(FileChooserTest, DialogStartsOnTheDesktopForFilesAndFolders) {
    QString directory;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::ExistingFile;
    QString title;
    const auto look_and_cancel = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        mode = dialog->fileMode();
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->reject();
    };
    EXPECT_EQ(choose_through_tile(look_and_cancel, false), std::nullopt);
    EXPECT_EQ(title, QStringLiteral("수동 변환할 대상 선택"));
    EXPECT_EQ(directory, q(desktop_));
    EXPECT_EQ(filters, QStringList{QStringLiteral("모든 파일 및 폴더 (*)")});
    EXPECT_EQ(mode, QFileDialog::AnyFile);
}

TEST_F(FileChooserTest, FolderSelectedInTheListIsReturned) {
    const auto select_in_list = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        auto* model = dialog->findChild<QFileSystemModel*>();
        // The listing arrives from the model's own thread.
        QModelIndex row;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = model->index(q(folder_))).isValid(); }, 5000));
        list->setCurrentIndex(row);
        click_open(dialog);
    };
    EXPECT_EQ(choose_through_tile(select_in_list, true), q(folder_));
}

TEST_F(FileChooserTest, TypedFolderAndTypedFileAreReturned) {
    EXPECT_EQ(choose_through_tile(type_and_open(QStringLiteral("보낼 폴더")), true), q(folder_));
    EXPECT_EQ(choose_through_tile(type_and_open(QStringLiteral("문서.txt")), true),
              q(desktop_ + "/문서.txt"));
    EXPECT_EQ(choose_through_tile(type_and_open(q(folder_)), true), q(folder_));
}

TEST_F(FileChooserTest, DoubleDotStillGoesUpAndCancelReturnsNothing) {
    QString after_up;
    const auto go_up_and_cancel = [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral(".."));
        click_open(dialog);
        after_up = dialog->directory().absolutePath();
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    };
    EXPECT_EQ(choose_through_tile(go_up_and_cancel, false), std::nullopt);
    EXPECT_EQ(after_up, q(home_.path()));
    EXPECT_EQ(script_.pending(), 0u);
}

} // namespace
} // namespace sorvane
