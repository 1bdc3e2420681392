// The update notice over the main window (texts, buttons, download through the
// system's URL handler, skip), and the check started by the window, answered from a
// local HTTPS feed on the controller's worker thread and shown on the window's thread.
#include "app/update_check/update_controller.h"
#include "app/update_rules/iso_datetime.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/window_parts.h"
#include "tests/app/update/feed_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace sorvane {
namespace {

// Stands in for the system's browser: records what it was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by the name "open" through the meta-object, which is why the class needs
    // Q_OBJECT and the .moc include at the end.
    UrlRecorder() {
        // Schemes beyond the web are taken over as well, so a notice that opened a file or mail
        // address would show up in the list and not start a program.
        for (const char* scheme : {"https", "http", "file", "mailto"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // The handlers have to go before the object does, because Qt would otherwise keep calling a
    // destroyed receiver.
    ~UrlRecorder() override {
        for (const char* scheme : {"https", "http", "file", "mailto"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

// Compares the whole text and gives null when no push button carries it, so callers need to check
// before clicking.
QPushButton* button_with_text(QMessageBox* box, const QString& text) {
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            return qobject_cast<QPushButton*>(button);
        }
    }
    return nullptr;
}

// Supplies the home directory, the agent and the URL recorder that a window needs. Windows are
// locals of the tests, so they are destroyed before these members.
class UpdateNoticeTest : public testing::Test {
protected:
    std::unique_ptr<MainWindow> make_window(AppContext context) {
        return std::make_unique<MainWindow>(context);
    }
    std::unique_ptr<MainWindow> make_window() {
        return make_window(test::test_context(home_.path(), agent_));
    }
    // Builds a new ConfigManager on each call, so tests look at what was stored under the home
    // directory and not at an object the window holds.
    ConfigManager config() const { return ConfigManager(home_.path()); }

    // Shows the notice for `record`, answers it with the button of that text, and
    // returns what the box said.
    struct Shown {
        QString title, text, informative;
        // Starts as AutoText, so a label that cannot be found fails the tests that expect
        // PlainText.
        Qt::TextFormat informative_format = Qt::AutoText;
        QStringList buttons;
        QList<QMessageBox::ButtonRole> roles;
    };
    Shown answer_notice(MainWindow& window, const Json& record, const QString& answer) {
        Shown shown;
        // The script has to be in place before present() runs, because the box is answered while
        // that call is still in progress.
        test::ModalScript script;
        script.then<QMessageBox>([&](QMessageBox* box) {
            shown.title = box->windowTitle();
            shown.text = box->text();
            shown.informative = box->informativeText();
            // Qt's own object name for the label with the informative text. QMessageBox has no
            // public getter for that label's format.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
                shown.informative_format = label->textFormat();
            }
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            for (QAbstractButton* button : box->buttons()) {
                shown.buttons << button->text();
                shown.roles << box->buttonRole(button);
            }
            QPushButton* button = button_with_text(box, answer);
            // This ASSERT leaves the lambda only, not the test that called answer_notice.
            ASSERT_NE(button, nullptr) << answer.toStdString();
            // Clicking closes the box, so everything about it is read beforehand.
            button->click();
        });
        test::WindowParts(window).updates->present(record);
        return shown;
    }

    test::TempHome home_;
    test::StandInAgent agent_;
    UrlRecorder browser_;
};

// Button texts as shown to the user. They serve both to find the button to click and to check the
// labels.
const QString kDownload = QStringLiteral("다운로드 페이지 열기");
const QString kLater = QStringLiteral("나중에");
const QString kSkip = QStringLiteral("이 버전 건너뛰기");

TEST_F(UpdateNoticeTest, TextsAndButtonsWithAndWithoutReleaseNotes) {
    auto window = make_window();
    const Shown with_notes = answer_notice(*window,
                                           Json{{"version", "1.0.1"},
                                                {"download_url", "https://sorvane.example/download"},
                                                {"release_notes_url", "https://sorvane.example/notes"}},
                                           kLater);
    EXPECT_EQ(with_notes.title, QStringLiteral("새 버전 알림"));
    // 1.0.1 comes from the record and 1.0.0 is the version the window runs as.
    EXPECT_EQ(with_notes.text, QStringLiteral("새 버전 1.0.1이(가) 출시되었습니다.\n현재 버전: 1.0.0"));
    EXPECT_EQ(
        with_notes.informative,
        QStringLiteral("다운로드 페이지로 이동하시겠습니까?\n\n릴리스 노트: https://sorvane.example/notes"));
    EXPECT_EQ(with_notes.informative_format, Qt::PlainText);
    ASSERT_EQ(with_notes.buttons, (QStringList{kDownload, kLater, kSkip}));
    // The reject role belongs to the "later" button, so it counts as the box's refusal, apart from
    // skipping.
    EXPECT_EQ(with_notes.roles,
              (QList<QMessageBox::ButtonRole>{QMessageBox::AcceptRole, QMessageBox::RejectRole,
                                              QMessageBox::DestructiveRole}));

    // Without release notes the line and the blank line before it are both left out, not shown
    // empty.
    const Shown without_notes = answer_notice(*window, Json{{"version", "1.0.1"}}, kLater);
    EXPECT_EQ(without_notes.informative, QStringLiteral("다운로드 페이지로 이동하시겠습니까?"));

    // Later changes nothing.
    EXPECT_TRUE(browser_.opened.isEmpty());
    EXPECT_EQ(config().skip_version(), std::nullopt);
}

TEST_F(UpdateNoticeTest, DownloadOpensTheWebPageThroughTheSystemHandler) {
    auto window = make_window();
    answer_notice(*window,
                  Json{{"version", "1.0.1"}, {"download_url", "https://sorvane.example/download?v=1.0.1"}},
                  kDownload);
    // The list is indexed next, so its size has to be checked first.
    ASSERT_EQ(browser_.opened.size(), 1);
    EXPECT_EQ(browser_.opened[0], QUrl(QStringLiteral("https://sorvane.example/download?v=1.0.1")));

    // No address, or one that is not a web page: the box closes and nothing opens.
    for (const char* address :
         {"", "file:///etc/passwd", "mailto:x@sorvane.example", "https://", "not a url"}) {
        SCOPED_TRACE(address);
        answer_notice(*window, Json{{"version", "1.0.1"}, {"download_url", address}}, kDownload);
    }
    // Here the key is missing altogether, which is a different case from an empty address.
    answer_notice(*window, Json{{"version", "1.0.1"}}, kDownload);
    // Still the one page from the start: the six notices after it added nothing.
    EXPECT_EQ(browser_.opened.size(), 1);
    EXPECT_EQ(config().skip_version(), std::nullopt);
}

TEST_F(UpdateNoticeTest, SkipStoresTheVersion) {
    auto window = make_window();
    answer_notice(*window, Json{{"version", "1.0.1"}, {"download_url", "https://sorvane.example/download"}},
                  kSkip);
    EXPECT_EQ(config().skip_version(), "1.0.1");
    // Skipping does not open the download page, even though the record has an address.
    EXPECT_TRUE(browser_.opened.isEmpty());
}

TEST_F(UpdateNoticeTest, FeedTextsAreShownAsTextNotMarkup) {
    auto window = make_window();
    // The notes field holds a tag. With AutoText, Qt would recognise it as rich text and show a
    // link to a file.
    const Shown shown = answer_notice(
        *window, Json{{"version", "1.0.1"}, {"release_notes_url", "<a href=\"file:///etc\">notes</a>"}},
        kLater);
    EXPECT_EQ(shown.informative_format, Qt::PlainText);
    // The tag appears character for character, so it is neither interpreted nor escaped.
    EXPECT_TRUE(shown.informative.endsWith(QStringLiteral("<a href=\"file:///etc\">notes</a>")));
}

// Adds a real feed to the notice fixture. The server lives for the whole suite, while home
// directory and configuration are new for each test.
class UpdateCheckTest : public UpdateNoticeTest {
protected:
    static void SetUpTestSuite() { server = new test::TestFeedServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    AppContext context_for(const std::string& path) {
        AppContext context = test::test_context(home_.path(), agent_);
        context.update_options.feed_url = server->url(path);
        // The server's certificate is self-signed, so without this the client would refuse the
        // connection.
        context.update_options.extra_ca_file = server->ca_file();
        return context;
    }
    static test::TestFeedServer* server;
};

test::TestFeedServer* UpdateCheckTest::server = nullptr;

TEST_F(UpdateCheckTest, TwoSecondsAfterTheWindowIsBuiltANewerVersionIsAnnounced) {
    test::ModalScript script;
    QElapsedTimer clock;
    // Started before the window is built, so the measured time cannot come out shorter than the
    // window's own delay.
    clock.start();
    auto window = make_window(context_for("/v/1.0.1/latest.json"));
    bool shown = false;
    qint64 shown_after = 0;
    // Registered after the window exists, since the lambda uses it, but before the event loop runs
    // and the delayed check can begin.
    script.then<QMessageBox>([&](QMessageBox* box) {
        shown = true;
        shown_after = clock.elapsed();
        // The feed is read on a worker thread, and widgets may be used on the window's thread
        // only, so the result has to cross over before the box is made.
        EXPECT_EQ(QThread::currentThread(), window->thread());
        EXPECT_EQ(box->parentWidget(), window.get());
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("새 버전 1.0.1이(가)")));
        button_with_text(box, kSkip)->click();
    });
    // Runs the event loop, which the delay and the box both need. 15 seconds leave room for the
    // two-second delay and the request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown; }, 15000));
    EXPECT_GE(shown_after, 2000);
    EXPECT_EQ(config().skip_version(), "1.0.1");
    EXPECT_TRUE(config().last_update_check_at().has_value());
    // The value has to be a readable time and not merely present. An empty fallback does not
    // parse.
    EXPECT_TRUE(parse_iso_datetime(config().last_update_check_at().value_or("")).has_value());
}

TEST_F(UpdateCheckTest, WithoutTheAutomaticCheckTheFeedIsNeverAsked) {
    AppContext context = context_for("/v/1.0.1/latest.json");
    context.update_options.automatic_check = false;
    // Earlier tests may have left requests on the shared server, so the count is compared with its
    // value here and not with zero.
    const size_t asked_before = server->requests().size();
    auto window = make_window(context);
    QTest::qWait(3000); // past the moment the check would have run
    EXPECT_EQ(server->requests().size(), asked_before);
    EXPECT_FALSE(config().last_update_check_at().has_value());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UpdateCheckTest, NoNoticeForTheRunningVersionButTheCheckIsRecorded) {
    auto window = make_window(context_for("/v/1.0.0/latest.json"));
    const test::WindowParts ui(*window);
    // Starts the check directly, without waiting for the two-second delay.
    ui.updates->check_now();
    EXPECT_TRUE(QTest::qWaitFor([&] { return config().last_update_check_at().has_value(); }, 10000));
    // The time may be stored before a notice reaches the window's thread. The extra 300 ms of
    // event loop give a wrong notice the chance to appear.
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UpdateCheckTest, FailedAsyncCheckStillStoresItsTime) {
    AppContext context = test::test_context(home_.path(), agent_);
    context.update_options.feed_url = "https://127.0.0.1:1/sorvane/latest.json"; // a closed port
    // A fixed clock, so the stored time can be compared exactly, down to the microseconds.
    context.update_options.now = [] { return *parse_iso_datetime("2026-12-15T06:37:04.123456+00:00"); };
    auto window = make_window(context);
    test::WindowParts(*window).updates->check_now();
    // A failed check brings up no box, so the stored time is the sign that the worker has
    // finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return config().last_update_check_at().has_value(); }, 10000));
    EXPECT_EQ(config().last_update_check_at(), "2026-12-15T06:37:04.123456+00:00");
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The application ends by destroying its window: a check the feed never answers must
// not hold that up, and, abandoned, it stores no time, so the next start checks again.
TEST_F(UpdateCheckTest, WindowGoesPromptlyWhileTheFeedDoesNotAnswer) {
    AppContext context = context_for("/stall");
    // Twice the limit set below, so waiting for the time-out cannot pass as a prompt end.
    context.update_options.timeout = std::chrono::minutes(2);
    auto window = make_window(context);
    test::WindowParts(*window).updates->check_now();
    // Waits until the server has the request, so the window is destroyed with a check truly under
    // way. The ASSERT stops the test if the request never comes.
    ASSERT_TRUE(test::wait_until(
        [] {
            const auto requests = server->requests();
            return std::any_of(requests.begin(), requests.end(),
                               [](const std::string& r) { return r.rfind("/stall\t", 0) == 0; });
        },
        std::chrono::seconds(10)));
    QElapsedTimer clock;
    clock.start();
    // Destroys the window and with it the running check. The time this takes is what the test
    // measures.
    window.reset();
    EXPECT_LT(clock.elapsed(), 60000);
    // Lets the event loop deliver anything the abandoned check may have left behind, before
    // looking for a stored time or a box.
    QTest::qWait(300);
    EXPECT_FALSE(config().last_update_check_at().has_value());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace sorvane

#include "update_notice_test.moc"
