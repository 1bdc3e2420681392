// The settings dialog (sound switch saved at once, quit confirmation, rows that close
// it first), the log viewer, the about dialog and the browser notice with its banner.
#include "app/branding/branding.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/browser_compat_dialog.h"
#include "app/dialogs/log_line_dialog.h"
#include "app/dialogs/log_viewer_dialog.h"
#include "app/dialogs/settings_dialog.h"
#include "app/resources/resource_paths.h"
#include "app/theme/bundled_fonts.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/event_loop_gaps.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace sorvane {
namespace {

class DialogsTest : public testing::Test {
protected:
    // The test body holds the returned window, so it is destroyed before the fixture's home and
    // agent that its context was made from.
    std::unique_ptr<MainWindow> make_window() {
        return std::make_unique<MainWindow>(test::test_context(home_.path(), agent_));
    }
    // Builds a new manager on each call, so a check after a click does not depend on an object
    // made before it.
    ConfigManager config() const { return ConfigManager(home_.path()); }

    test::TempHome home_;
    test::StandInAgent agent_;
};

// The viewer reads on its worker: waits until the latest load is shown.
bool loaded(const LogViewerDialog& viewer) {
    // qWaitFor keeps the event loop running, so a result from the worker can be delivered
    // meanwhile. It returns as soon as the load ends, or false after 10 seconds.
    return QTest::qWaitFor([&] { return !viewer.is_loading(); }, 10000);
}

QPlainTextEdit* log_view(const LogViewerDialog& viewer) {
    return viewer.findChild<QPlainTextEdit*>(QStringLiteral("logText"));
}

bool any_visible_settings_dialog() {
    // A dialog with a parent is still a top-level widget, so this scan finds it. The visibility
    // test leaves out a settings dialog that is closed but not yet destroyed.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<SettingsDialog*>(widget) && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

QCheckBox* sound_switch(const QWidget& settings) {
    return test::check_box_named(settings, QStringLiteral("변환 알림 소리"));
}

TEST_F(DialogsTest, SoundSwitchIsSavedAtOnceAlsoWhenClosedWithTheWindowButton) {
    test::ModalScript script;
    auto window = make_window();
    const test::WindowParts ui(*window);
    // The expectations in the handler count only if it runs. Without this flag the test could pass
    // with no dialog opened.
    bool seen = false;
    script.then<SettingsDialog>([&](SettingsDialog* dialog) {
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("설정"));
        EXPECT_EQ(dialog->width(), 420);
        EXPECT_EQ(dialog->parentWidget(), window.get());
        QCheckBox* sound = sound_switch(*dialog);
        // Inside a lambda a failed ASSERT leaves only the lambda, so the test body goes on after
        // the click.
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->isChecked()); // the default
        sound->click();
        EXPECT_FALSE(config().flag("notification_sound")); // no apply step
        dialog->close();                                   // what the window's close button does
    });
    ui.settings_button->click();
    ASSERT_TRUE(seen);
    EXPECT_FALSE(config().flag("notification_sound"));

    // The next opening reads the stored state.
    script.then<SettingsDialog>([&](SettingsDialog* dialog) {
        QCheckBox* sound = sound_switch(*dialog);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->isChecked());
        // Turns the switch back on and leaves through reject() this time, so the saved value must
        // not depend on how the dialog is closed.
        sound->click();
        dialog->reject();
    });
    ui.settings_button->click();
    EXPECT_TRUE(config().flag("notification_sound"));
}

TEST_F(DialogsTest, QuitAsksFirstAndOnlyYesQuits) {
    test::ModalScript script;
    int quits = 0;
    SettingsDialog::Callbacks callbacks;
    // The callback only counts, so confirming the question does not end the test process.
    callbacks.quit = [&] { ++quits; };
    SettingsDialog dialog(config(), callbacks);
    // show() returns at once, unlike a modal run, so the test can press the quit button itself and
    // look at the dialog afterwards.
    dialog.show();
    auto* quit_button = dialog.findChild<QPushButton*>(QStringLiteral("dangerBtn"));
    ASSERT_NE(quit_button, nullptr);
    EXPECT_EQ(quit_button->text(), QStringLiteral("소르바네 완전히 종료"));

    script.then<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("완전히 종료"));
        EXPECT_EQ(
            box->text(),
            QStringLiteral("정말 앱을 완전히 종료할까요?\n켜 둔 자동 변환은 백그라운드에서 계속되지만, 다시 "
                           "실행하기 전까지 변환 알림은 표시되지 않아요."));
        // With No as the default, a stray Return key does not quit the app.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::No)->click();
    });
    quit_button->click();
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(dialog.isVisible());

    script.then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    // The click returns only after the question box has been answered, so the counter and the
    // dialog's state can be read directly after it.
    quit_button->click();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DialogsTest, RowsCloseTheSettingsBeforeTheNextDialogOpens) {
    test::ModalScript script;
    auto window = make_window();
    const test::WindowParts ui(*window);
    // Each case pairs the index of a settings row with a function that queues the handler for the
    // dialog this row opens.
    const struct {
        int row;
        std::function<void()> expect_next;
    } cases[] = {
        {0,
         [&] {
             // The viewer shows the central log of the window's home.
             const QString line = QStringLiteral("[2026-12-15 06:37:04] 이 집의 로그");
             test::write_text(home_.log_path(), line.toStdString() + "\n");
             // The handler runs after expect_next has returned, so the local line is captured by
             // value. The script and the window outlive the handler and can be captured by
             // reference.
             script.then<LogViewerDialog>([&, line](LogViewerDialog* viewer) {
                 EXPECT_FALSE(any_visible_settings_dialog());
                 EXPECT_EQ(viewer->parentWidget(), window.get());
                 EXPECT_TRUE(loaded(*viewer));
                 EXPECT_TRUE(log_view(*viewer)->toPlainText().contains(line));
                 viewer->close();
             });
         }},
        {1,
         [&] {
             script.then<AboutDialog>([&](AboutDialog* about) {
                 EXPECT_FALSE(any_visible_settings_dialog());
                 EXPECT_EQ(about->parentWidget(), window.get());
                 about->close();
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The order matters: the settings handler is queued first, then expect_next adds the one
        // for the second dialog, and only then does the click start the chain.
        script.then<SettingsDialog>([&](SettingsDialog* dialog) {
            const auto rows = dialog->findChildren<QPushButton*>(QStringLiteral("rowBtn"));
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[c.row]->text(), QStringLiteral("열기  ›"));
            rows[c.row]->click();
        });
        c.expect_next();
        ui.settings_button->click();
        EXPECT_TRUE(script.finished()); // both dialogs came
        // Closing the second dialog returns to the main window, not to the settings.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_FALSE(any_visible_settings_dialog());
    }
}

// Adds the log's location to the dialog fixture. These tests construct the viewer directly on that
// path, without a main window.
class LogViewerTest : public DialogsTest {
protected:
    // Creates the folder but no log, so a test starts with a missing log file unless it writes
    // one.
    void SetUp() override { std::filesystem::create_directories(home_.config_dir()); }
    std::string log_path() const { return home_.log_path(); }
};

TEST_F(LogViewerTest, ShowsTheWholeFileScrolledToTheEnd) {
    std::string content;
    for (int i = 0; i < 400; ++i) {
        content += "[2026-12-15 06:37:04] 자동 변환 성공: 파일" + std::to_string(i) + ".txt\n";
    }
    // The byte 0xff never occurs in valid UTF-8. It has to appear as one replacement character
    // without costing the rest of its line or the lines after it.
    content += "[2026-12-15 06:37:05] bad byte \xff here\n[2026-12-15 06:37:06] 마지막 줄\n";
    test::write_text(log_path(), content);

    LogViewerDialog viewer(log_path());
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("소르바네 로그"));
    EXPECT_EQ(viewer.geometry(), QRect(100, 100, 800, 600));
    EXPECT_TRUE(log_view(viewer)->isReadOnly());
    viewer.show();
    ASSERT_TRUE(loaded(viewer));
    const QString text = log_view(viewer)->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("[2026-12-15 06:37:04] 자동 변환 성공: 파일0.txt\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("bad byte \uFFFD here\n[2026-12-15 06:37:06] 마지막 줄")));
    // The 400 loop lines and the two added ones each end in a newline, which makes 402. The last
    // newline counts too, as it leaves an empty block at the end.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 402);
    QScrollBar* bar = log_view(viewer)->verticalScrollBar();
    // If the text fitted into the view, maximum and value would both be 0 and the next check would
    // prove nothing.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Names are text, never markup.
    test::write_text(log_path(), "[2026-12-15 06:37:04] <b>굵게</b>.txt\n");
    viewer.load_log();
    ASSERT_TRUE(loaded(viewer));
    // Had the text been set as HTML, toPlainText would return it without the tags.
    EXPECT_EQ(log_view(viewer)->toPlainText(), QStringLiteral("[2026-12-15 06:37:04] <b>굵게</b>.txt\n"));
}

TEST_F(LogViewerTest, MissingAndUnreadableFiles) {
    LogViewerDialog viewer(log_path());
    ASSERT_TRUE(loaded(viewer));
    EXPECT_EQ(log_view(viewer)->toPlainText(), QStringLiteral("로그 파일이 없습니다."));

    // A directory in the log's place makes reading fail even for root, which removing read
    // permission would not do.
    std::filesystem::create_directories(log_path());
    viewer.load_log();
    ASSERT_TRUE(loaded(viewer));
    EXPECT_EQ(log_view(viewer)->toPlainText(),
              QString::fromStdString("로그 파일을 읽을 수 없습니다: [Errno 21] Is a directory: '" +
                                     log_path() + "'"));
}

TEST_F(LogViewerTest, ClearingAsksRemovesTheFileAndReloadShowsItMissing) {
    test::ModalScript script;
    test::write_text(log_path(), "[2026-12-15 06:37:04] 한 줄\n");
    LogViewerDialog viewer(log_path());
    ASSERT_TRUE(loaded(viewer));

    script.then<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("확인"));
        EXPECT_EQ(box->text(), QStringLiteral("로그를 모두 지우시겠습니까?"));
        box->button(QMessageBox::No)->click();
    });
    // After No, both the file and the text on screen have to be unchanged.
    viewer.clear_log();
    EXPECT_TRUE(test::exists(log_path()));
    EXPECT_EQ(log_view(viewer)->toPlainText(), QStringLiteral("[2026-12-15 06:37:04] 한 줄\n"));

    script.then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    viewer.clear_log();
    EXPECT_FALSE(test::entry_exists(log_path()));
    // Clearing shows its own message. The missing-file message appears only once the refresh
    // button starts a new load.
    EXPECT_EQ(log_view(viewer)->toPlainText(), QStringLiteral("로그가 지워졌습니다."));

    test::button_named(viewer, QStringLiteral("새로고침"))->click();
    ASSERT_TRUE(loaded(viewer));
    EXPECT_EQ(log_view(viewer)->toPlainText(), QStringLiteral("로그 파일이 없습니다."));
}

TEST_F(LogViewerTest, FailedDeletionIsReportedAndKeepsTheText) {
    test::ModalScript script;
    // A folder with content where the log should be: it cannot be removed as a file.
    std::filesystem::create_directories(log_path());
    test::write_text(log_path() + "/inside", "x");
    LogViewerDialog viewer(log_path());
    ASSERT_TRUE(loaded(viewer));
    // The path is a directory, so this text is already the read error. The failed deletion must
    // leave it as it is and report in a box instead.
    const QString before = log_view(viewer)->toPlainText();

    QString reported;
    script.then<QMessageBox>([&](QMessageBox* question) {
        // The error box comes after this one has gone.
        script.then<QMessageBox>([&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("오류"));
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
            reported = box->text();
            box->accept();
        });
        question->button(QMessageBox::Yes)->click();
    });
    viewer.clear_log();
    EXPECT_EQ(reported,
              QString::fromStdString("로그 삭제 실패: [Errno 21] Is a directory: '" + log_path() + "'"));
    EXPECT_EQ(log_view(viewer)->toPlainText(), before);
    // The folder's content has to survive, so clearing must never turn into a recursive delete.
    EXPECT_TRUE(test::exists(log_path() + "/inside"));
}

TEST_F(LogViewerTest, LargeLogShowsItsEndAtOnceTheRestOnDemandAndALongLineWhole) {
    // Lines before and after one line of 20 MB, as a conversion of a million entries writes.
    std::string content;
    // The tag tells the two sides of the long line apart, so later checks can see which part of
    // the file is loaded.
    const auto add_lines = [&](const std::string& tag, int count) {
        for (int i = 0; i < count; ++i) {
            content += "[2026-12-15 06:37:04] " + tag + " 파일" + std::to_string(i) + ".txt\n";
        }
    };
    add_lines("앞", 8000);
    std::string long_line = "[2026-12-15 06:37:05] 변환:";
    // Whole entries are appended until the size reaches 20 MiB (20,971,520 bytes), so the line
    // usually ends a little above that. Later checks therefore use its real size.
    for (int i = 0; long_line.size() < 20 * 1024 * 1024; ++i) {
        long_line += " 한글" + std::to_string(i) + ".txt → 한글" + std::to_string(i) + ".txt,";
    }
    content += long_line + "\n";
    add_lines("뒤", 8000);
    test::write_text(log_path(), content);

    // The first paint of Hangul in the log's font loads fonts, once per process, as the
    // main window has done before the viewer opens: not what is measured here.
    QPlainTextEdit warm_up(QStringLiteral("한글 로그"));
    warm_up.setFont(monospace_font());
    warm_up.grab();

    test::EventLoopGaps gaps;
    // A wait that closes the gap it ends in, so a pause at its end counts too.
    const auto wait_for = [&gaps](const std::function<bool()>& condition) {
        const bool held = QTest::qWaitFor(condition, 30000);
        gaps.tick();
        return held;
    };
    // Measuring starts before the constructor, so time spent building the viewer counts as well.
    gaps.measure_from_now();
    LogViewerDialog viewer(log_path());
    viewer.show();
    ASSERT_TRUE(wait_for([&] { return !viewer.is_loading(); }));
    QPlainTextEdit* text = log_view(viewer);
    QScrollBar* bar = text->verticalScrollBar();
    // The newest lines first, scrolled to the end; the start of the file not yet.
    EXPECT_TRUE(text->toPlainText().endsWith(QStringLiteral("뒤 파일7999.txt\n")));
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("앞 ")));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(viewer.has_earlier());

    // Scrolling to the top loads the chunk before; the lines in view stay in view.
    QSignalSpy shown(&viewer, &LogViewerDialog::text_shown);
    const auto scroll_to_top = [&] {
        const int blocks = text->document()->blockCount();
        // A signal left over from an earlier load would end the wait below at once.
        shown.clear();
        // Restarting here keeps the test's own searches and text copies since the last wait out of
        // the measurement.
        gaps.measure_from_now();
        // A scroll bar reports only changes of its value. Going to the end first makes the move to
        // the top a real change, even if the bar already stood there.
        bar->setValue(bar->maximum());
        bar->setValue(bar->minimum());
        const QString top_line = text->cursorForPosition(QPoint(0, 0)).block().text();
        EXPECT_TRUE(wait_for([&] { return !shown.isEmpty(); }));
        EXPECT_GT(text->document()->blockCount(), blocks);
        // Lines put in above shift the block numbers, so the text of the top line is compared and
        // not its position in the document.
        EXPECT_EQ(text->cursorForPosition(QPoint(0, 0)).block().text(), top_line);
    };
    // The marker gives the line's size in UTF-8 bytes. The log itself contains no such text, so
    // finding it finds the shortened line.
    const QString marker = QStringLiteral(" … (전체 %1바이트)").arg(long_line.size());
    // The loop also ends when nothing earlier is left, so the assertion after it decides whether
    // the shortened line was really found.
    while (viewer.has_earlier() && text->document()->find(marker).isNull()) {
        scroll_to_top();
    }
    const QTextCursor shortened = text->document()->find(marker);
    ASSERT_FALSE(shortened.isNull());
    const QString whole = QString::fromStdString(long_line);
    // The cut is counted in UTF-16 units and not in bytes: a precomposed Hangul syllable is one
    // unit here but three bytes in the file.
    EXPECT_EQ(shortened.block().text(), whole.left(2000) + marker);

    // A double-click on the shortened line opens it whole, read off the window's thread.
    text->setTextCursor(shortened);
    // cursorRect gives viewport coordinates, so the line has to be scrolled into view for the
    // double-click to land on it.
    text->ensureCursorVisible();
    gaps.measure_from_now();
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(shortened).center());
    // The line dialog is found while the viewer's test code keeps running, so it must open without
    // blocking. Its text may arrive later, hence the wait for is_complete().
    auto* line_view = viewer.findChild<LogLineDialog*>();
    ASSERT_NE(line_view, nullptr);
    ASSERT_TRUE(wait_for([&] { return line_view->is_complete(); }));
    EXPECT_EQ(line_view->text(), whole);
    const QAbstractItemModel* rows = line_view->findChild<QListView*>()->model();
    // The line is split into rows of 64 units, and the division rounds up so that a shorter last
    // row counts: 130 units would give (130 + 63) / 64 = 3 rows. Row 1 therefore starts at unit
    // 64.
    EXPECT_EQ(rows->rowCount(), (whole.size() + 63) / 64);
    EXPECT_EQ(rows->index(1, 0).data().toString(), whole.mid(64, 64));

    // The whole file stays reachable: back to its first line.
    while (viewer.has_earlier()) {
        scroll_to_top();
    }
    EXPECT_TRUE(text->toPlainText().startsWith(QStringLiteral("[2026-12-15 06:37:04] 앞 파일0.txt\n")));
    // That is 8000 lines before the long one, the long one itself, 8000 after it, and the empty
    // block behind the final newline: 16,002. A chunk loaded twice or skipped would change the
    // number.
    EXPECT_EQ(text->document()->blockCount(), 8000 + 1 + 8000 + 1);
    EXPECT_LT(gaps.longest(), 200) << "the window did not answer for " << gaps.longest() << " ms";
}

TEST_F(DialogsTest, AboutDialogShowsVersionBetaNoteLinksAndIcon) {
    EXPECT_EQ(about_version_line("1.0.0", "1", true), QStringLiteral("버전 1.0.0 (빌드 1) · Beta"));
    EXPECT_EQ(about_version_line("1.0.0", "1", false), QStringLiteral("버전 1.0.0 (빌드 1)"));

    // Without a feedback form the note offers the feedback address as a mail link.
    ASSERT_STREQ(branding::kFeedbackFormUrl, "");
    const QString email = QString::fromUtf8(branding::kFeedbackEmail);
    AboutDialog about(icon_path_in(test::project_root()));
    EXPECT_EQ(about.windowTitle(), QStringLiteral("소르바네 정보"));
    const auto* beta_note = about.findChild<QLabel*>(QStringLiteral("aboutBetaNote"));
    ASSERT_NE(beta_note, nullptr);
    const QString note = beta_note->text();
    // The link's address and its visible text are checked separately, since one can be right while
    // the other is wrong.
    EXPECT_TRUE(note.contains(QStringLiteral("href=\"mailto:") + email + QStringLiteral("\"")))
        << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral(">") + email + QStringLiteral("</a>로 보내주시면")))
        << note.toStdString();
    // Without this property a QLabel only emits a signal when a link is clicked and does not open
    // it.
    EXPECT_TRUE(beta_note->openExternalLinks());
    // The dialog's constructor takes no form address, so the variant with a form is checked by
    // calling the HTML function directly.
    const QString form_note = beta_note_html(QStringLiteral("https://forms.sorvane.example/beta"), email);
    EXPECT_TRUE(form_note.contains(QStringLiteral("href=\"https://forms.sorvane.example/beta\"")));
    EXPECT_TRUE(form_note.contains(QStringLiteral(">피드백 폼</a>")));
    EXPECT_FALSE(form_note.contains(QStringLiteral("mailto:")));

    const auto* links_label = about.findChild<QLabel*>(QStringLiteral("aboutLinks"));
    ASSERT_NE(links_label, nullptr);
    const QString links = links_label->text();
    for (const char* address : {branding::kWebsiteUrl, branding::kPrivacyPolicyUrl,
                                branding::kTermsOfServiceUrl, branding::kRefundPolicyUrl}) {
        EXPECT_TRUE(links.contains(QString::fromUtf8(address))) << address;
    }
    EXPECT_TRUE(links.contains(QStringLiteral("mailto:") + QString::fromUtf8(branding::kSupportEmail)));
    EXPECT_TRUE(links_label->openExternalLinks());
    const auto* description = about.findChild<QLabel*>(QStringLiteral("aboutDescription"));
    ASSERT_NE(description, nullptr);
    // The sentence is compared through the accessible name, which is what a screen reader gets, so
    // the check does not depend on how the label lays the text out.
    EXPECT_EQ(description->accessibleName(),
              QStringLiteral("macOS 한글 파일명을 Windows 호환 NFC 형태로 변환해\n파일 전송 시 자소 분리로 "
                             "인한 깨짐을 방지합니다."));

    auto* icon = about.findChild<QLabel*>(QStringLiteral("aboutIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixmap().size(), QSize(96, 96));
    // An icon that does not load leaves its row empty; no icon path, no row.
    AboutDialog broken(QStringLiteral("/nonexistent/app_icon.png"));
    ASSERT_NE(broken.findChild<QLabel*>(QStringLiteral("aboutIcon")), nullptr);
    EXPECT_TRUE(broken.findChild<QLabel*>(QStringLiteral("aboutIcon"))->pixmap().isNull());
    // The braces matter: with QString() in their place this line would declare a function instead
    // of a dialog.
    AboutDialog none(QString{});
    EXPECT_EQ(none.findChild<QLabel*>(QStringLiteral("aboutIcon")), nullptr);
}

TEST_F(DialogsTest, ClickOnTheBannerTextOpensTheCompatibilityDialog) {
    test::ModalScript script;
    auto window = make_window();
    window->show();
    // The click below is sent to the native window, so that window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const auto labels = window->findChildren<QLabel*>(QStringLiteral("browserWarnLabel"));
    ASSERT_EQ(labels.size(), 2);
    for (QLabel* label : labels) {
        // The flag is new for each label, so a dialog opened by the first cannot count for the
        // second.
        bool opened = false;
        script.then<BrowserCompatDialog>([&](BrowserCompatDialog* dialog) {
            opened = true;
            EXPECT_EQ(dialog->parentWidget(), window.get());
            dialog->close();
        });
        // Through the window, as a real click arrives: the label lets it through.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          label->mapTo(window.get(), label->rect().center()));
        EXPECT_TRUE(opened) << label->text().toStdString();
    }
}

TEST_F(DialogsTest, CompatibilityDialogBody) {
    BrowserCompatDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("브라우저 업로드 호환성 안내"));
    EXPECT_EQ(dialog.minimumSize(), QSize(560, 620));
    // Equal minimum and maximum sizes mean that the dialog cannot be resized.
    EXPECT_EQ(dialog.maximumSize(), QSize(560, 620));
    const auto* body = dialog.findChild<QTextBrowser*>(QStringLiteral("compatBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->openExternalLinks());
    const QString text = body->toPlainText();
    // Each search starts where the previous part was found, so the loop checks the order of the
    // parts as well as their presence. For a missing part indexOf returns -1, which is below the
    // starting position of 0 or more.
    qsizetype at = 0;
    for (const char* part :
         {"이건 이 앱의 문제도, 사용하시는 분의 문제도 아닙니다.", "무슨 일이 일어나는가",
          "✓ 이 조합에서는 안전합니다", "✗ 발송 후 깨질 수 있는 조합",
          "Q. 애플 메일은 왜 깨질 때와 안 깨질 때가 있나요?", "i 위 대안이 불가할 때의 차선책"}) {
        const qsizetype found = text.indexOf(QString::fromUtf8(part), at);
        EXPECT_GE(found, at) << part;
        at = found;
    }
}

} // namespace
} // namespace sorvane
