// The manual tools through the main window, every modal window answered by a script:
// conversion from the tile and from a watched folder's context menu, the NFD scan and
// its "변환하기", with the boxes, notifications and event blocks they produce.
#include "app/main_window/main_window.h"
#include "app/manual_tools/manual_tools_controller.h"
#include "tests/app/support/app_test_support.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/recording_notifications.h"
#include "tests/app/support/window_parts.h"
#include "tests/support/qt_text.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;
using test::q;

// Drives conversion and scanning through the window's own buttons, against a temporary home and a
// recorder in place of real notifications. A test writes files into folder_, queues the answers in
// script_, starts the action and then compares four results: the boxes shown, the names on disk,
// the notifications and the event blocks in the log. Answers have to be queued first, because the
// helpers that start an action return only when the run is over. Boxes and notifications pile up
// over a whole test, so later checks index past the earlier ones.
class ManualToolsTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = home_.make_dir("작업");
        AppContext context = test::test_context(home_.path(), agent_);
        // The routes have to be in the context before the window is built from it, so that what
        // the window sends ends up in notes_.
        context.notification_routes = notes_.routes();
        window_ = std::make_unique<MainWindow>(context);
    }

    // The tiles' buttons, pressed as a user does; each returns once the run it started
    // (on the worker thread) has ended and reported.
    void convert_tile() const {
        test::button_named(*window_, QStringLiteral("파일 또는 폴더 선택"))->click();
        settle();
    }
    void scan_tile() const {
        test::button_named(*window_, QStringLiteral("검사 시작"))->click();
        settle();
    }
    // "지금 수동 변환" of the context menu, for any folder.
    void convert_watched(const QString& path) const {
        // Goes to the controller directly instead of opening a menu, so a test can pass a folder
        // that is missing or refused and not only one on the watched list.
        controller()->convert_watched_folder(path);
        settle();
    }

    // Looked up in the window's object tree at each call, so it needs window_ to exist, which
    // SetUp sees to before a test body starts.
    ManualToolsController* controller() const { return window_->findChild<ManualToolsController*>(); }
    // Waits up to 60 seconds for the controller to become idle. A timeout is a non-fatal failure:
    // the test goes on to its other checks, whose failures may then only be a consequence of this
    // one.
    void settle() const {
        EXPECT_TRUE(test::wait_until([this] { return !controller()->busy(); }, std::chrono::seconds(60)));
    }

    // Writes the name with exactly the bytes given, so the caller decides between the composed
    // form, the decomposed form and raw bytes. Returns the full path, as the file dialog step
    // needs it.
    std::string file(const std::string& name, const std::string& content = "x") const {
        const std::string path = folder_ + "/" + name;
        test::write_text(path, content);
        return path;
    }

    // The notifications as "title|message|kind".
    std::vector<std::string> notifications() const {
        std::vector<std::string> out;
        for (const auto& n : notes_.shown) {
            // Joining the fields lets one comparison cover title, message, kind and number of
            // notifications. Only Warning gets its own word; another kind, Error included, would
            // read as "info".
            out.push_back(n.title + "|" + n.message + "|" +
                          (n.kind == NotificationKind::Warning ? "warning" : "info"));
        }
        return out;
    }

    size_t event_blocks() const {
        const std::string log = test::read_text(home_.log_path());
        size_t count = 0;
        // Counts the heading that opens a block. The search resumes one byte after the last hit,
        // since starting at the hit itself would find the same heading forever.
        for (size_t at = log.find("=== 수동 변환 이벤트 ==="); at != std::string::npos;
             at = log.find("=== 수동 변환 이벤트 ===", at + 1)) {
            ++count;
        }
        return count;
    }

    // The tile's flow on the path, answering the question with Yes and the report with OK.
    void convert_from_tile(const std::string& path) {
        // The order is that of the windows: file dialog, question, report. The last OK answers
        // whichever report comes, so the helper also serves runs that end in a warning or an error
        // box.
        script_.open_path(q(path)).press(QMessageBox::Yes).press(QMessageBox::Ok);
        convert_tile();
        expect_script_used();
    }

    // The two checks complement each other: no pending step means that each planned window did
    // open, and no unexpected one means that nothing else did.
    void expect_script_used() const {
        EXPECT_EQ(script_.pending(), 0u);
        EXPECT_EQ(script_.unexpected(), 0);
    }

    // Members are destroyed in reverse order, so the window goes before the recorder, the agent
    // and the home its context was built from. Keep window_ below them.
    test::TempHome home_;
    test::StandInAgent agent_;
    test::RecordedNotifications notes_;
    std::string folder_;
    std::unique_ptr<MainWindow> window_;
    test::ModalScript script_;
};

TEST_F(ManualToolsTest, TileConvertsAFolder) {
    file(nfd("보고서.txt"));
    // A directory's own name is converted and counted like a file's, which gives the 2 in the
    // report: one file and one directory. The third entry is composed already and adds nothing.
    std::filesystem::create_directory(folder_ + "/" + nfd("사진"));
    file(nfc("완성.txt"));
    convert_from_tile(folder_);

    ASSERT_EQ(script_.boxes().size(), 2u);
    EXPECT_EQ(script_.boxes()[0].title, QStringLiteral("확인"));
    EXPECT_EQ(script_.boxes()[0].text,
              QStringLiteral("다음 폴더를 수동으로 변환하시겠습니까?\n\n") + q(folder_));
    const test::SeenBox& done = script_.boxes()[1];
    EXPECT_EQ(done.title, QStringLiteral("완료"));
    EXPECT_EQ(done.icon, QMessageBox::Information);
    EXPECT_EQ(done.text,
              QStringLiteral("선택한 폴더 변환이 완료되었습니다.\n\n변환: 2개\n실패: 0개\n\n") + q(folder_));
    EXPECT_TRUE(done.informative.isEmpty());
    EXPECT_TRUE(done.details.isEmpty());

    // Both forms of a Korean name look alike on screen but differ in bytes, so this comparison
    // fails if an entry was left decomposed.
    EXPECT_EQ(test::list_names(folder_),
              (std::vector<std::string>{nfc("보고서.txt"), nfc("사진"), nfc("완성.txt")}));
    EXPECT_EQ(notifications(),
              std::vector<std::string>{"소르바네 변환 완료|2개 파일이 NFC로 변환되었습니다.|info"});
    EXPECT_EQ(event_blocks(), 1u);
    // Searched as one string, so the folder and its counts must stand on consecutive lines of the
    // log, in this order.
    EXPECT_NE(test::read_text(home_.log_path()).find("대상 폴더: " + folder_ + "\n성공: 2개\n실패: 0개"),
              std::string::npos);
}

TEST_F(ManualToolsTest, TileConvertsAFile) {
    const std::string path = file(nfd("한글.txt"));
    convert_from_tile(path);
    ASSERT_EQ(script_.boxes().size(), 2u);
    EXPECT_EQ(script_.boxes()[0].text,
              QStringLiteral("다음 파일를 수동으로 변환하시겠습니까?\n\n") + q(path));
    // The report gives the path as it was picked, with the decomposed name, although the file has
    // its composed name by then.
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("선택한 파일 변환이 완료되었습니다.\n\n변환: 1개\n실패: 0개\n\n") + q(path));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("한글.txt")));
    EXPECT_EQ(notifications(),
              std::vector<std::string>{"소르바네 변환 완료|1개 파일이 NFC로 변환되었습니다.|info"});
    EXPECT_EQ(event_blocks(), 1u);
}

// Covers three ways out: cancelling the conversion's file dialog, answering No to the question,
// and cancelling the scan's file dialog. File dialogs are not recorded as boxes, so only the
// question counts.
TEST_F(ManualToolsTest, CancelOrNoChangesNothing) {
    file(nfd("그대로.txt"));
    script_.reject_dialog();
    convert_tile();
    script_.open_path(q(folder_)).press(QMessageBox::No);
    convert_tile();
    script_.reject_dialog();
    scan_tile();
    expect_script_used();
    EXPECT_EQ(script_.boxes().size(), 1u); // the question only
    EXPECT_TRUE(test::exists(folder_ + "/" + nfd("그대로.txt")));
    EXPECT_TRUE(notes_.shown.empty());
    EXPECT_EQ(event_blocks(), 0u);
}

// With nothing to rename the report has its own text instead of zero counts, and the run leaves
// neither a notification nor an event block. The context menu words this case differently, as
// ContextMenuConversionTexts shows.
TEST_F(ManualToolsTest, NothingToConvert) {
    file(nfc("완성.txt"));
    convert_from_tile(folder_);
    ASSERT_EQ(script_.boxes().size(), 2u);
    EXPECT_EQ(script_.boxes()[1].title, QStringLiteral("완료"));
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("변환할 파일이 없습니다.\n(이미 모든 파일이 NFC 형태입니다)"));
    EXPECT_TRUE(notes_.shown.empty());
    EXPECT_EQ(event_blocks(), 0u);
}

TEST_F(ManualToolsTest, OnlyFailuresShowPartialFailure) {
    // The two forms of the name must exist side by side for the rename to find its target taken.
    // Their different contents show afterwards that the composed file was not overwritten.
    file(nfd("자료.txt"), "NFD");
    file(nfc("자료.txt"), "NFC");
    convert_from_tile(folder_);
    ASSERT_EQ(script_.boxes().size(), 2u);
    const test::SeenBox& box = script_.boxes()[1];
    const std::string failed = nfd("자료.txt") + ": 변환 대상 이름이 이미 존재함 (" + nfc("자료.txt") + ")";
    // The title says "partial" even though nothing succeeded here; with at least one success the
    // normal title is used, as the next test shows.
    EXPECT_EQ(box.title, QStringLiteral("부분 실패"));
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.text, QStringLiteral("일부 파일 변환에 실패했습니다.\n\n실패: 1개"));
    EXPECT_EQ(box.informative, QStringLiteral("실패 파일/사유는 아래 상세보기를 확인해주세요."));
    EXPECT_EQ(box.details, QStringLiteral("• ") + q(failed));
    // The example in the notification is the same name and reason as in the box's details, without
    // the bullet.
    EXPECT_EQ(notifications(),
              std::vector<std::string>{"소르바네 변환 실패|1개 파일 변환 실패 / 예: " + failed + "|warning"});
    EXPECT_EQ(test::read_text(folder_ + "/" + nfc("자료.txt")), "NFC");
    // Failures alone are enough for an event block, unlike a run that found nothing to do.
    EXPECT_EQ(event_blocks(), 1u);
}

TEST_F(ManualToolsTest, TwelveFailuresShowTenAndTheRestCounted) {
    file(nfd("성공.txt"));
    // Each round makes one collision, so 12 rounds give 12 failures. The single file above has no
    // composed twin and is the one success.
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "파일" + std::to_string(i) + ".txt";
        file(nfd(name));
        file(nfc(name));
    }
    convert_from_tile(folder_);
    ASSERT_EQ(script_.boxes().size(), 2u);
    const test::SeenBox& box = script_.boxes()[1];
    EXPECT_EQ(box.title, QStringLiteral("완료"));
    EXPECT_TRUE(
        box.text.startsWith(QStringLiteral("선택한 폴더 변환이 완료되었습니다.\n\n변환: 1개\n실패: 12개")));
    EXPECT_EQ(box.informative, QStringLiteral("실패 파일/사유는 아래 상세보기를 확인해주세요."));
    const QStringList lines = box.details.split(QLatin1Char('\n'));
    // Ten failures are listed and one line counts the rest: 12 - 10 = 2, so 10 + 1 = 11 lines.
    // This is an ASSERT because the lines are indexed below.
    ASSERT_EQ(lines.size(), 11);
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("• "))) << lines[i].toStdString();
    }
    EXPECT_EQ(lines.last(), QStringLiteral("...외 2개"));
    ASSERT_EQ(notes_.shown.size(), 1u);
    // mid(2) drops the bullet and its space. The expected example is taken from the first detail
    // line, so the test does not depend on which of the 12 files is met first, only on both places
    // naming the same one.
    EXPECT_EQ(q(notes_.shown[0].message),
              QStringLiteral("1개 파일이 NFC로 변환되었습니다. (12개 실패) / 예: ") + lines[0].mid(2));
}

TEST_F(ManualToolsTest, FolderInLibraryRefusedButAFileThereConverted) {
    const std::string library = home_.make_dir("Library/" + nfd("자료"));
    test::write_text(library + "/" + nfd("문서.txt"), "x");
    // The refusal comes in place of the question, so the script holds a single OK after the file
    // dialog.
    script_.open_path(q(library)).press(QMessageBox::Ok);
    convert_tile();
    ASSERT_EQ(script_.boxes().size(), 1u);
    EXPECT_EQ(script_.boxes()[0].title, QStringLiteral("차단된 경로"));
    EXPECT_TRUE(
        script_.boxes()[0].text.startsWith(QStringLiteral("이 경로는 안전을 위해 변환할 수 없습니다.\n\n'")));
    EXPECT_TRUE(test::exists(library + "/" + nfd("문서.txt")));

    // The same location is accepted when a file is picked instead of its folder. This adds a
    // question and a report to the refusal, hence 1 + 2 = 3 boxes and the indexes 1 and 2 below.
    convert_from_tile(library + "/" + nfd("문서.txt"));
    ASSERT_EQ(script_.boxes().size(), 3u);
    EXPECT_EQ(script_.boxes()[1].title, QStringLiteral("확인"));
    EXPECT_EQ(script_.boxes()[2].title, QStringLiteral("완료"));
    EXPECT_TRUE(test::exists(library + "/" + nfc("문서.txt")));
}

TEST_F(ManualToolsTest, LogThatCannotBeWrittenEndsInAnErrorBox) {
    file(nfd("변환.txt"));
    // Has to happen before anything is logged, because a directory cannot be created where a file
    // already stands. Opening the path for writing then fails.
    std::filesystem::create_directories(home_.log_path()); // a folder where the log should be
    convert_from_tile(folder_);
    ASSERT_EQ(script_.boxes().size(), 2u);
    EXPECT_EQ(script_.boxes()[1].title, QStringLiteral("오류"));
    EXPECT_EQ(script_.boxes()[1].icon, QMessageBox::Critical);
    EXPECT_TRUE(script_.boxes()[1].text.startsWith(QStringLiteral("변환 중 오류 발생: ")));
    // The rename comes before the log entry, so a failing log cannot undo it; the error box takes
    // the place of both the report and the notification.
    EXPECT_TRUE(notes_.shown.empty());
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("변환.txt"))); // the rename stays made
}

// Four calls in a row: a conversion, a repeat with nothing left, a missing folder and a refused
// one. The path is passed in, so no file dialog step is queued. The first two show a question and
// a report, the others one box each: 2 + 2 + 1 + 1 = 6.
TEST_F(ManualToolsTest, ContextMenuConversionTexts) {
    file(nfd("하나.txt"));
    script_.press(QMessageBox::Yes).press(QMessageBox::Ok);
    convert_watched(q(folder_));
    // Nothing left: still the counts, but no notification and no event block.
    script_.press(QMessageBox::Yes).press(QMessageBox::Ok);
    convert_watched(q(folder_));
    script_.press(QMessageBox::Ok);
    convert_watched(q(folder_ + "/없음"));
    script_.press(QMessageBox::Ok);
    convert_watched(q(home_.make_dir("Library/Caches")));
    expect_script_used();

    std::vector<std::pair<QString, QString>> seen;
    for (const auto& box : script_.boxes()) {
        seen.emplace_back(box.title, box.text);
    }
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("확인"), QStringLiteral("다음 폴더를 지금 수동 변환하시겠습니까?\n\n") + q(folder_)},
        {QStringLiteral("완료"), QStringLiteral("변환: 1개\n실패: 0개")},
        {QStringLiteral("확인"), QStringLiteral("다음 폴더를 지금 수동 변환하시겠습니까?\n\n") + q(folder_)},
        {QStringLiteral("완료"), QStringLiteral("변환: 0개\n실패: 0개")},
        {QStringLiteral("오류"), QStringLiteral("폴더를 찾을 수 없습니다.\n\n") + q(folder_ + "/없음")},
        {QStringLiteral("차단된 경로"),
         QStringLiteral("'") + q(home_.path() + "/Library/Caches") +
             QStringLiteral(
                 "'은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n변환 시 다른 앱이 손상될 수 "
                 "있습니다.")},
    };
    // Comparing the whole list also checks the number and the order of the boxes, not just their
    // texts.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(notifications(),
              std::vector<std::string>{"소르바네 변환 완료|1개 파일 이름을 변환했습니다.|info"});
    EXPECT_EQ(event_blocks(), 1u);
}

TEST_F(ManualToolsTest, ContextMenuFailuresOnlyNotifyAWarning) {
    file(nfd("겹침.txt"));
    file(nfc("겹침.txt"));
    script_.press(QMessageBox::Yes).press(QMessageBox::Ok);
    convert_watched(q(folder_));
    expect_script_used();
    // This entry point keeps the plain count text when everything failed, whereas the tile
    // switches to the "부분 실패" box. The file's name and the reason appear in the notification.
    EXPECT_EQ(script_.boxes().back().text, QStringLiteral("변환: 0개\n실패: 1개"));
    EXPECT_EQ(notifications(),
              std::vector<std::string>{"소르바네 변환 실패|1개 실패 / 예: " + nfd("겹침.txt") +
                                       ": 변환 대상 이름이 이미 존재함 (" + nfc("겹침.txt") + ")|warning"});
}

TEST_F(ManualToolsTest, ScanTextsForEachOutcome) {
    file("ascii.txt");
    script_.open_path(q(folder_)).press(QMessageBox::Ok);
    scan_tile();
    // These two join ascii.txt for the second scan, which gives its numbers: 3 entries examined, 1
    // of them hidden, and 1 with Korean in its name.
    file(nfc("완성.txt"));
    file(".hidden");
    script_.open_path(q(folder_)).press(QMessageBox::Ok);
    scan_tile();
    expect_script_used();

    ASSERT_EQ(script_.boxes().size(), 2u);
    const test::SeenBox& none = script_.boxes()[0];
    EXPECT_EQ(none.title, QStringLiteral("NFD 파일 검사 결과"));
    EXPECT_EQ(none.icon, QMessageBox::Information);
    EXPECT_EQ(none.text,
              QStringLiteral("검사 대상 안에 한글이 포함된 파일/폴더가 없습니다.\n(전체 1개 검사)"));
    EXPECT_TRUE(none.informative.isEmpty());
    // The details are filled even when no Korean name was found.
    EXPECT_FALSE(none.details.isEmpty());
    // The convert button is offered only when a scan finds something to convert, as the scans at
    // risk below show.
    EXPECT_FALSE(none.buttons.contains(QStringLiteral("변환하기")));

    const test::SeenBox& safe = script_.boxes()[1];
    EXPECT_EQ(safe.icon, QMessageBox::Information);
    EXPECT_EQ(safe.text,
              QStringLiteral("Windows로 보내도 깨지지 않습니다.\n\n한글 포함 항목 1개 모두 호환 가능(NFC) "
                             "형태입니다.\n(전체 검사 3개  (숨김파일 1개 포함))"));
    EXPECT_TRUE(
        safe.details.contains(QStringLiteral("=== 호환 OK (NFC) 형태 항목 ===\n  [파일] 완성.txt\n")));
    EXPECT_TRUE(notes_.shown.empty());
}

TEST_F(ManualToolsTest, ScanOfAFolderAtRiskThenConvert) {
    file(nfd("위험.txt"));
    // An Office lock file with a decomposed name. The scan counts it as at risk, which makes 2
    // with the file above, but the conversion skips it and reports 1 converted and 0 failed.
    file("~$" + nfd("문서") + ".xlsx");
    // The convert button is found by its text, as it is not one of the standard buttons that the
    // other steps press.
    script_.open_path(q(folder_)).press(QStringLiteral("변환하기")).press(QMessageBox::Ok);
    scan_tile();
    expect_script_used();
    ASSERT_EQ(script_.boxes().size(), 2u);
    const test::SeenBox& scan = script_.boxes()[0];
    EXPECT_EQ(scan.icon, QMessageBox::Warning);
    EXPECT_TRUE(scan.text.startsWith(QStringLiteral("Windows로 보내면 깨질 수 있는 항목 2개\n")));
    EXPECT_EQ(scan.informative, QStringLiteral("아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.\n(Office "
                                               "임시파일·숨김파일은 자동 변환에서 제외됩니다)"));
    EXPECT_EQ(scan.default_button, QStringLiteral("변환하기"));
    EXPECT_EQ(scan.buttons.size(), 3); // 변환하기, OK and the details toggle
    // No further question: straight to the conversion's report. The converter leaves
    // the office lock file alone.
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("선택한 폴더 변환이 완료되었습니다.\n\n변환: 1개\n실패: 0개\n\n") + q(folder_));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("위험.txt")));
    EXPECT_TRUE(test::exists(folder_ + "/~$" + nfd("문서") + ".xlsx"));
}

// Names from Windows (CP949 bytes) are shown as their own category, and "변환하기"
// renames them with the decomposed names in the same run.
TEST_F(ManualToolsTest, ScanOffersNamesFromWindowsToo) {
    file(nfd("위험.txt"));
    // A hex escape takes in as many hex digits as follow it; the dot ends it here and in the next
    // name, so keep a character there that is not a hex digit.
    file("\xB0\xA1\xB3\xAA.txt"); // "가나.txt" as Korean Windows writes it
    file("bad\xFF.txt");          // neither UTF-8 nor CP949: left alone
    script_.open_path(q(folder_)).press(QStringLiteral("변환하기")).press(QMessageBox::Ok);
    scan_tile();
    expect_script_used();
    ASSERT_EQ(script_.boxes().size(), 2u);
    const test::SeenBox& scan = script_.boxes()[0];
    EXPECT_EQ(scan.icon, QMessageBox::Warning);
    // The 3 are one decomposed name and two that are not UTF-8. Of those two only one can be read
    // as CP949, so the box offers 1 such name and the run converts 2 in all.
    EXPECT_TRUE(scan.text.startsWith(QStringLiteral("Windows로 보내면 깨질 수 있는 항목 3개\n")))
        << qPrintable(scan.text);
    EXPECT_TRUE(scan.text.contains(QStringLiteral("UTF-8이 아닌 이름: 2개")));
    EXPECT_EQ(scan.informative,
              QStringLiteral("아래 '변환하기'를 누르면 즉시 NFC로 바꿉니다.\nWindows 한글(CP949) "
                             "이름 1개도 UTF-8 이름으로 바꿉니다."));
    // Bytes that are not valid UTF-8 are shown as escapes, with the reading in CP949 beside them.
    // The doubled backslashes stand for single ones in the box.
    EXPECT_TRUE(scan.details.contains(QStringLiteral("\\xB0\\xA1\\xB3\\xAA.txt (CP949로 읽으면: ") +
                                      q(nfc("가나.txt")) + QStringLiteral(")")));
    // The unreadable name is left out of the failures as well, so the count stays at 0.
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("선택한 폴더 변환이 완료되었습니다.\n\n변환: 2개\n실패: 0개\n\n") + q(folder_));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("위험.txt")));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("가나.txt")));
    EXPECT_TRUE(test::exists(folder_ + "/bad\xFF.txt"));
}

TEST_F(ManualToolsTest, ScanOfASingleFileThenConvert) {
    const std::string path = file(nfd("단독.txt"));
    script_.open_path(q(path)).press(QStringLiteral("변환하기")).press(QMessageBox::Ok);
    scan_tile();
    expect_script_used();
    ASSERT_EQ(script_.boxes().size(), 2u);
    EXPECT_TRUE(script_.boxes()[0].text.contains(QStringLiteral("전체 검사: 1개")));
    // The run started from a scan remembers that a file was picked, so the report says file and
    // not folder.
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("선택한 파일 변환이 완료되었습니다.\n\n변환: 1개\n실패: 0개\n\n") + q(path));
    EXPECT_TRUE(test::exists(folder_ + "/" + nfc("단독.txt")));
}

TEST_F(ManualToolsTest, NamesInBoxesAreShownAsTheyAre) {
    // The name looks like markup but has no closing tag, because a slash cannot be part of a file
    // name.
    const std::string path = file("<b>" + nfd("굵게") + "<br>.txt");
    script_.open_path(q(path)).press(QMessageBox::No);
    convert_tile();
    ASSERT_EQ(script_.boxes().size(), 1u);
    // With Qt's automatic format a text like this could be taken for rich text and the tags would
    // vanish from the name. Plain text keeps each character visible.
    EXPECT_EQ(script_.boxes()[0].format, Qt::PlainText);
    EXPECT_TRUE(script_.boxes()[0].text.endsWith(q("<b>" + nfd("굵게") + "<br>.txt")));
}

// A long run shows its progress; a second run asked for meanwhile is refused without a
// question, and "취소" ends the run at the next entry with the usual report of what was
// done, the renames kept, and the cancelled line.
TEST_F(ManualToolsTest, ARunInProgressRefusesASecondAndCanBeCancelled) {
    // There must be enough files that the run is still going when its first progress report is
    // handled; with a few it could end before the cancel arrives.
    constexpr int kFiles = 20000;
    for (int i = 0; i < kFiles; ++i) {
        std::ofstream(folder_ + "/" + nfd("자료") + std::to_string(i)); // empty, unsynced: quick
    }
    std::vector<qulonglong> examined;
    bool panel_shown = false;
    // The window as context object makes the handler run in the window's thread and ends the
    // connection with the window. The handler refers to locals of this test, so the run has to be
    // over before the test returns; convert_tile waits for that.
    QObject::connect(controller(), &ManualToolsController::progressed, window_.get(),
                     [&](qulonglong count, qulonglong, qulonglong, const QString& in) {
                         examined.push_back(count);
                         // Acts on the first report only. Reports that follow, even while the
                         // refusal box is open, are just recorded; otherwise each would press the
                         // buttons again and open boxes the script has no step for.
                         if (examined.size() == 1) {
                             EXPECT_EQ(in, q(folder_));
                             QPushButton* cancel = test::button_named(*window_, QStringLiteral("취소"));
                             panel_shown = cancel->isVisibleTo(window_.get());
                             // The second run is asked for before the cancel. The other way round,
                             // the first run might already be over and the scan would open its
                             // file dialog instead of being refused.
                             test::button_named(*window_, QStringLiteral("검사 시작"))->click();
                             cancel->click();
                         }
                     });
    // The steps in order: file dialog, question, the refusal opened from the progress handler,
    // then the report of the cancelled run.
    script_.open_path(q(folder_)).press(QMessageBox::Yes).press(QMessageBox::Ok).press(QMessageBox::Ok);
    convert_tile();
    expect_script_used();

    ASSERT_FALSE(examined.empty());
    EXPECT_TRUE(panel_shown);
    EXPECT_FALSE(test::button_named(*window_, QStringLiteral("취소"))->isVisibleTo(window_.get()));
    ASSERT_EQ(script_.boxes().size(), 3u);
    EXPECT_EQ(script_.boxes()[1].title, QStringLiteral("작업 진행 중"));
    EXPECT_EQ(script_.boxes()[1].text,
              QStringLiteral("다른 작업이 진행 중입니다. 끝난 뒤 다시 시도해 주세요."));

    size_t renamed = 0;
    for (const std::string& name : test::list_names(folder_)) {
        // All names started decomposed, so a name equal to its own composed form is one that this
        // run renamed.
        renamed += name == nfc(name) ? 1 : 0;
    }
    EXPECT_GT(renamed, 0u);
    // Fewer than all files shows that the cancel took effect midway, and more than none that the
    // work done before it was kept.
    EXPECT_LT(renamed, size_t{kFiles});
    const test::SeenBox& done = script_.boxes()[2];
    EXPECT_EQ(done.title, QStringLiteral("완료"));
    // arg() is applied to the literal before the path is appended, so a percent sign in the path
    // could not be taken for a placeholder.
    EXPECT_EQ(done.text,
              QStringLiteral("선택한 폴더 변환이 완료되었습니다.\n\n변환: %1개\n실패: 0개\n\n").arg(renamed) +
                  q(folder_) + QStringLiteral("\n\n사용자가 취소했습니다."));
    EXPECT_EQ(notifications(), std::vector<std::string>{"소르바네 변환 완료|" + std::to_string(renamed) +
                                                        "개 파일이 NFC로 변환되었습니다.|info"});
    EXPECT_EQ(event_blocks(), 1u);
}

} // namespace
} // namespace sorvane
