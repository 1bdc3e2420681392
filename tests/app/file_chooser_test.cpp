// The manual tools' chooser through the real dialog: a folder, selected in the list or
// typed, comes back as that folder (not entered); a file comes back as itself.
#include "app/sorvane_app.h"
#include "tests/app/recording_notifications.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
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

// Calls select_file_or_folder and answers the file dialog it opens from the inside, then compares
// the returned optional with the expected path. A step is queued in the script before the call,
// since it has to act while the dialog is up. The steps find the name field and the list by the
// object names that Qt's own dialog gives them, and they end in click_open or reject so that the
// call can return.
QPushButton* open_button(QFileDialog* dialog) {
    return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
}

// Open may become enabled a little after the text or selection changes, hence the wait of up to 5
// seconds. On timeout the dialog is rejected, because otherwise the call that opened it would not
// come back.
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
    // Captures the text by value: the step runs after this function has returned and the caller's
    // temporary string is gone.
    return [text](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // insert() adds at the cursor, so text already in the field has to go first.
        name->clear();
        name->insert(text); // as an input method commits Hangul; key clicks carry ASCII only
        click_open(dialog);
    };
}

class FileChooserTest : public testing::Test {
protected:
    // The folder and file exist before the window is built, and the notification routes are set in
    // the context before it is handed over.
    void SetUp() override {
        desktop = home.make_dir("Desktop");
        folder = home.make_dir("Desktop/보낼 폴더");
        test::write_text(desktop + "/문서.txt", "x");
        AppContext context = test::test_context(home.path(), agent);
        context.notification_routes = notes.routes();
        window = std::make_unique<SorvaneApp>(context);
    }

    // Members are destroyed in reverse order, so the window goes before the notes, agent and home
    // it was built from.
    test::TempHome home;
    test::StandInAgent agent;
    test::RecordedNotifications notes;
    std::string desktop;
    std::string folder;
    std::unique_ptr<SorvaneApp> window;
    test::ModalScript script;
};

TEST_F(FileChooserTest, DialogStartsOnTheDesktopForFilesAndFolders) {
    QString directory;
    QStringList filters;
    // Starts at a value other than the expected AnyFile, so the check on it fails if the step
    // never ran.
    QFileDialog::FileMode mode = QFileDialog::ExistingFile;
    QString title;
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        mode = dialog->fileMode();
        title = dialog->windowTitle();
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->reject();
    });
    EXPECT_EQ(window->select_file_or_folder(QStringLiteral("수동 변환할 대상 선택")), std::nullopt);
    EXPECT_EQ(title, QStringLiteral("수동 변환할 대상 선택"));
    EXPECT_EQ(directory, q(desktop));
    EXPECT_EQ(filters, QStringList{QStringLiteral("모든 파일 및 폴더 (*)")});
    EXPECT_EQ(mode, QFileDialog::AnyFile);
}

TEST_F(FileChooserTest, FolderSelectedInTheListIsReturned) {
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
        auto* model = dialog->findChild<QFileSystemModel*>();
        // The listing arrives from the model's own thread.
        QModelIndex row;
        // index() is invalid until the folder has been listed. The assignment inside the condition
        // keeps the valid row for the selection below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (row = model->index(q(folder))).isValid(); }, 5000));
        list->setCurrentIndex(row);
        click_open(dialog);
    });
    EXPECT_EQ(window->select_file_or_folder(QStringLiteral("검사할 대상 선택")), q(folder));
}

TEST_F(FileChooserTest, TypedFolderAndTypedFileAreReturned) {
    script.then(type_and_open(QStringLiteral("보낼 폴더")));
    EXPECT_EQ(window->select_file_or_folder(QStringLiteral("선택")), q(folder));
    script.then(type_and_open(QStringLiteral("문서.txt")));
    EXPECT_EQ(window->select_file_or_folder(QStringLiteral("선택")), q(desktop + "/문서.txt"));
    // The full path this time; the two answers above are bare names, resolved against the Desktop
    // where the dialog starts.
    script.then(type_and_open(q(folder)));
    EXPECT_EQ(window->select_file_or_folder(QStringLiteral("선택")), q(folder));
}

TEST_F(FileChooserTest, DoubleDotStillGoesUpAndCancelReturnsNothing) {
    QString after_up;
    script.then([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTest::keyClicks(name, QStringLiteral(".."));
        click_open(dialog);
        // Read while the dialog is still open. From the Desktop, ".." leads to the home.
        after_up = dialog->directory().absolutePath();
        // Still being visible shows that Open moved up a folder and did not accept ".." as the
        // answer.
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    EXPECT_EQ(window->select_file_or_folder(QStringLiteral("선택")), std::nullopt);
    EXPECT_EQ(after_up, q(home.path()));
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
} // namespace sorvane
