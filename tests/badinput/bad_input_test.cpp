// Bad input against every program it can reach: one row per kind of input, one cell per
// program. Each cell runs the program on the row's input and checks what that program
// promises for it; the stage checks for every cell that nothing crashed, nothing in the
// tree was lost and the central log stays readable. A cell that another test already
// proves names that test; a cell that cannot apply says why.
//
// Programs: the helper (Sorvane-Helper, a real process watching the folder),
// sorvane-convert (a real process), the NFD scan, the window's folder list (off
// screen), the launchd stand-in (launchd-login, launchctl) and sorvane-agent.
#include "app/folders/folder_list_item_widget.h"
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "shared/launch_agent_paths.h"
#include "shared/unicode_names.h"
#include "tests/app/support/access_rights.h"
#include "tests/app/support/modal_script.h"
#include "tests/app/support/window_parts.h"
#include "tests/badinput/stage.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/qt_text.h"
#include "tests/support/test_files.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <variant>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

// A column of the table. The value selects no code: the check in the cell does the work, and the
// enumerator only supplies the name shown in the test list and in failures.
enum class Program { Helper, Convert, Scan, FolderList, Launchd, Agent };

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores. There is no default branch, so a compiler that warns about unhandled enumerators
// points here when a program is added.
const char* program_name(Program program) {
    switch (program) {
    case Program::Helper:
        return "helper";
    case Program::Convert:
        return "convert";
    case Program::Scan:
        return "scan";
    case Program::FolderList:
        return "folder_list";
    case Program::Launchd:
        return "launchd";
    case Program::Agent:
        return "agent";
    }
    // Reached only for a value outside the enumeration. GoogleTest would refuse "?" in a test
    // name.
    return "?";
}

using Check = std::function<void(Stage&)>;
// No test is made for such a cell. The text is for the reader: the compiler does not check it, so
// whoever renames or moves the named test has to change it here too.
struct Elsewhere {
    const char* test; // the test that already proves this cell
};
// Like Elsewhere, this keeps the cell out of the test list; the reason is read by people, not by
// code.
struct NotApplicable {
    const char* why;
};
using Verdict = std::variant<Check, Elsewhere, NotApplicable>;

// Only a Check verdict is run. A Check returns void, which the fatal ASSERT macros need, and such
// an ASSERT leaves just the lambda it stands in, not the code that called it.
struct Cell {
    Program program;
    Verdict verdict;
};

// The id goes into the test name, so it must be unique and made of letters, digits and
// underscores; the input is free text for failure messages. A program may appear once at most in a
// row, or two tests would share a name. A row need not list every program.
struct Row {
    const char* id;
    const char* input;
    std::vector<Cell> cells;
};

// 42 syllables without a final consonant: 252 bytes decomposed, 126 composed.
const std::string k42 =
    "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사아자차카타파하";

// The set drops the order of the scan and folds equal names into one. Where the number of entries
// matters, the checks compare the scan's total as well.
std::set<std::string> names_of(const std::vector<ScanCandidate>& candidates) {
    std::set<std::string> names;
    for (const auto& c : candidates) {
        names.insert(c.name);
    }
    return names;
}

// What sorvane-convert prints after renaming `count` entries without a failure.
std::string converted_report(int count) {
    // The count appears in the notification and in the closing line, and both must agree. Callers
    // have to count the stage's sentinel too, because the converter renames it along with the
    // row's own entries.
    const std::string n = std::to_string(count);
    return "[notification] 소르바네 변환 완료: " + n +
           "개 파일이 NFC로 변환되었습니다.\nNFC 변환 완료: " + n + "개 성공, 0개 실패\n";
}

// Compares byte for byte, so the composed and the decomposed spelling of a path are different
// entries. That tells a renamed entry from an untouched one even on a file system that opens the
// same file under both spellings.
bool contains(const std::set<std::string>& paths, const std::string& path) {
    return paths.count(path) > 0;
}

// The text is stored as it stands, without any check that it is JSON, so a row can write malformed
// or empty content.
void write_config(const Stage& stage, const std::string& text) {
    ConfigManager{stage.home()}; // creates the folder (and a default file, replaced here)
    std::ofstream(stage.config_path(), std::ios::binary | std::ios::trunc) << text;
}

// Adds `folder` through the window as a user would: the guide, the chooser, then
// whatever box ends the flow.
std::vector<SeenBox> add_through_window(MainWindow& window, const std::string& folder) {
    // The answers are queued before the click, so that each is ready when its box opens. The first
    // one is for the guide; a flow that starts with the guide already marked as seen needs a
    // script without it, as in the not_utf8 row.
    ModalScript script;
    script.accept_dialog().choose_folder(q(folder)).press();
    test::button_named(window, QStringLiteral("폴더 추가"))->click();
    EXPECT_TRUE(script.wait_finished());
    return script.boxes();
}

// The message must equal a whole entry, not a part of one. The log is read again on each call, so
// this also works as a polling condition while a program is still writing.
bool log_has(const Stage& stage, const std::string& message) {
    const auto messages = log_messages(read_text(stage.log_path()));
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Says whether the expected text ends with the quoted configuration path. The system errors in
// this table, such as [Errno 13], name the path; the parse errors do not.
enum class Naming { Nothing, ConfigPath };

// The helper starts, prints why it could not read the configuration (the text, then
// the quoted configuration path when it names it) and watches nothing.
Check helper_watches_nothing(const std::string& printed, Naming naming = Naming::Nothing,
                             bool enforce_permissions = false) {
    // Captured by value, because the returned check runs long after the arguments of this call are
    // gone.
    return [=](Stage& s) {
        HelperOptions options;
        options.watch = false;
        options.enforce_permissions = enforce_permissions;
        // Zero folders is the real proof in rows such as config_huge, whose text does list the
        // watched folder: had it been accepted, the helper would start with one. The references
        // stay valid because the options and the stage outlive the run.
        options.ready = [&] { return log_has(s, "자동 체킹 시작 - 0개 폴더"); };
        // In the config_is_folder row the path is a directory, so there is no text to compare
        // before and after.
        const bool is_file = std::filesystem::is_regular_file(s.config_path());
        const std::string before = is_file ? read_text(s.config_path()) : "";
        const HelperRun run = s.run_helper(options);
        // With "[Errno 27] File too large: " and Naming::ConfigPath this becomes "설정 로드 실패: [Errno
        // 27] File too large: '<path>'". It is searched for inside the output, so a message may go
        // on after the given text.
        const std::string expected =
            "설정 로드 실패: " + printed + (naming == Naming::ConfigPath ? "'" + s.config_path() + "'" : "");
        EXPECT_NE(run.process.out.find(expected), std::string::npos) << run.process.out;
        EXPECT_TRUE(contains(s.stored(), Stage::sentinel())) << "nothing is watched, nothing renamed";
        if (is_file) {
            // Comparing sizes makes a failure print two numbers instead of the text, which in the
            // config_huge row is 100 MB long.
            EXPECT_EQ(read_text(s.config_path()).size(), before.size()) << "a load never writes";
        }
    };
}

// The window starts with the folders that can be read; adding one then ends with the
// box of that title (when given).
Check window_lists(size_t rows, const char* add_title = nullptr) {
    // Works in two steps: count the rows the window starts with, then optionally add one folder
    // and judge the closing box. A title of "오류" means the save has to fail, any other title means
    // the folder has to be stored.
    return [rows, add_title](Stage& s) {
        auto window = s.open_window();
        EXPECT_EQ(Stage::folder_rows(*window).size(), rows);
        // The hint for an empty list must show exactly when there are no rows. isVisibleTo answers
        // relative to the window, so the window itself need not be on the screen.
        EXPECT_EQ(WindowParts(*window).empty_state->isVisibleTo(window.get()), rows == 0);
        if (add_title == nullptr) {
            return;
        }
        const std::string added = s.home() + "/추가";
        std::filesystem::create_directories(added);
        const auto boxes = add_through_window(*window, added);
        // Exactly one box is expected for the whole flow. The check stops here otherwise, since
        // the lines below read the first element.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QString(add_title));
        if (boxes[0].title == "오류") {
            EXPECT_EQ(boxes[0].text, QStringLiteral("폴더 추가에 실패했습니다."));
        } else {
            // A new ConfigManager reads the configuration from the home folder again, so this
            // proves that the folder was stored and not merely shown in the window.
            const auto stored = ConfigManager(s.home()).checked_folders();
            EXPECT_TRUE(std::find(stored.begin(), stored.end(), added) != stored.end());
        }
    };
}

const NotApplicable kNoConfiguration{"reads no configuration"};
const NotApplicable kNoLog{"writes no central log"};
const NotApplicable kNoTree{"the input is no file tree"};

// A row about config.json: `make` writes it before the helper's and the window's check.
Row config_row(const char* id, const char* input, const std::function<void(Stage&)>& make, Verdict helper,
               Verdict folder_list) {
    // The reference to the maker is used only while config_row runs. The inner lambda copies both
    // the maker and the check, because the row it ends up in outlives this call.
    auto after_make = [&make](Verdict verdict) -> Verdict {
        if (const Check* check = std::get_if<Check>(&verdict)) {
            return Check([make, check = *check](Stage& s) {
                // The input has to exist before the check starts, as the checks look at the file
                // and open their program at once. Helper and window cells each run on a stage of
                // their own, so the maker runs once for each of them.
                make(s);
                check(s);
            });
        }
        // Elsewhere and NotApplicable have nothing to run and pass through unchanged.
        return verdict;
    };
    return {id,
            input,
            {{Program::Helper, after_make(std::move(helper))},
             {Program::Convert, kNoConfiguration},
             {Program::Scan, kNoConfiguration},
             {Program::FolderList, after_make(std::move(folder_list))}}};
}

// Building the table only makes strings and lambdas; no folder is touched until a check runs with
// its stage. This matters because the whole table is built just to name the tests. The checks copy
// what they share, such as the builders below, since these locals are gone when the function
// returns.
std::vector<Row> build_table() {
    std::vector<Row> rows;

    rows.push_back(
        {"not_utf8",
         "names that are not valid UTF-8",
         {{Program::Helper, Check([](Stage& s) {
               // The byte 0xFF never occurs in UTF-8. The three cases are a bad file name that
               // also holds decomposed text, a good name inside a bad folder, and a folder whose
               // name turns bad only at its end. Bad names must stay, while the good names beneath
               // them are still converted.
               s.file("\xff" + nfd("가.txt"), "raw");
               s.folder("\xfe\xfd");
               s.file("\xfe\xfd/" + nfd("안.txt"), "in");
               s.folder(nfd("폴더") + "\xff");
               s.file(nfd("폴더") + "\xff/" + nfd("속.txt"), "inside");
               const HelperRun run = s.run_helper();
               const auto now = s.stored();
               EXPECT_TRUE(contains(now, "\xff" + nfd("가.txt"))) << "names that are not UTF-8 stay";
               EXPECT_TRUE(contains(now, "\xfe\xfd/안.txt"));
               EXPECT_TRUE(contains(now, nfd("폴더") + "\xff/속.txt"));
               // The log must show the rename as old name, arrow, new name, which proves that the
               // helper went into the folder it could not rename.
               EXPECT_NE(run.log.find(nfd("안.txt") + " → 안.txt"), std::string::npos);
           })},
          {Program::Convert,
           Elsewhere{"tests/converter/convert_command_test.cpp NamesThatAreNotUtf8KeepTheLogReadable"}},
          {Program::Scan, Check([](Stage& s) {
               s.file("\xff" + nfd("가.txt"));
               s.folder("\xfe\xfd");
               s.file("\xfe\xfd/" + nfd("안.txt"));
               const NfdScanResult result = s.run_scan();
               // Four entries: the bad file, the bad folder, the file inside it and the sentinel.
               // Each falls into exactly one of the two lists below, so nothing is counted and
               // then dropped.
               EXPECT_EQ(result.total, 4u);
               EXPECT_EQ(names_of(result.at_risk), (std::set<std::string>{nfd("안.txt"), Stage::sentinel()}));
               // Listed as names of their own, neither of them a Windows (CP949) name.
               EXPECT_EQ(names_of(result.not_utf8),
                         (std::set<std::string>{"\xff" + nfd("가.txt"), "\xfe\xfd"}));
               EXPECT_EQ(result.cp949_count, 0u);
           })},
          {Program::FolderList, Check([](Stage& s) {
               // The toolkit spells such a name with replacement characters, so the path
               // it has is no folder: its chooser says so itself, and nothing is added.
               s.folder("\xfe\xfd 폴더");
               // With the guide marked as seen, the chooser is the first thing to open, which is
               // what the script below starts with.
               ConfigManager(s.home()).set_flag("folder_add_guide_notified", true);
               auto window = s.open_window();
               const QString spelled = QFile::decodeName(QByteArray::fromStdString(s.at("\xfe\xfd 폴더")));
               ModalScript script;
               // The path is given, the chooser's complaint is pressed away, and an empty path
               // then ends the chooser without a folder.
               script.choose_folder(spelled).press().choose_folder(QString());
               test::button_named(*window, QStringLiteral("폴더 추가"))->click();
               ASSERT_TRUE(script.wait_finished());
               // The one recorded box is the complaint, which carries the chooser's own title. A
               // second box would mean that the window had gone on with the path.
               ASSERT_EQ(script.boxes().size(), 1u);
               EXPECT_EQ(script.boxes()[0].title, QStringLiteral("자동 변환에 추가할 폴더 선택"));
               EXPECT_TRUE(script.boxes()[0].text.contains(QFile::decodeName("\xfe\xfd 폴더")))
                   << script.boxes()[0].text.toStdString();
               EXPECT_TRUE(ConfigManager(s.home()).checked_folders().empty());
               EXPECT_TRUE(Stage::folder_rows(*window).empty());
           })}}});

    const std::vector<std::string> separated = {nfd("줄\n바꿈.txt"), nfd("탭\t이름.txt"), nfd("가 → 나.txt"),
                                                nfd("사과, 배.txt")};
    // The folder name holds a line break as well, so the separators are tried in a folder and in a
    // file beneath it. With the sentinel the tree has seven entries, all decomposed: four files,
    // the folder, the file inside it and the sentinel.
    auto build_separated = [separated](Stage& s) {
        for (const auto& name : separated) {
            s.file(name, name);
        }
        s.folder(nfd("폴더\n이름"));
        s.file(nfd("폴더\n이름") + "/" + nfd("안, 밖.txt"));
    };
    auto expect_separated_converted = [separated](Stage& s) {
        const auto now = s.stored();
        for (const auto& name : separated) {
            // A failure prints the name through printable_utf8, as a raw line break or tab would
            // garble the message.
            EXPECT_TRUE(contains(now, to_nfc(name))) << printable_utf8(name);
        }
        EXPECT_TRUE(contains(now, "폴더\n이름/안, 밖.txt"));
    };
    rows.push_back(
        {"separators",
         "names with line breaks, tabs, \"→\" and \", \" inside",
         {{Program::Helper, Check([=](Stage& s) {
               build_separated(s);
               const HelperRun run = s.run_helper();
               expect_separated_converted(s);
               // The separators of the summary inside a name are escaped: they cannot add
               // an item to the count.
               EXPECT_NE(run.log.find(nfd("가 \\xE2\\x86\\x92 나.txt") + " → 가 \\xE2\\x86\\x92 나.txt"),
                         std::string::npos);
               EXPECT_NE(run.log.find(nfd("사과\\x2C 배.txt") + " → 사과\\x2C 배.txt"), std::string::npos);
               // A line break in a name is written visibly: it cannot start a line.
               EXPECT_NE(run.log.find(nfd("줄\\x0A바꿈.txt") + " → 줄\\x0A바꿈.txt"), std::string::npos);
               // A tab becomes \x09 in the same way as the line break above becomes \x0A. Only the
               // arrow between the old and the new name is written as a real arrow.
               EXPECT_NE(run.log.find(nfd("탭\\x09이름.txt") + " → 탭\\x09이름.txt"), std::string::npos);
               for (const auto& line : split_lines(run.log)) {
                   // rfind with position 0 only matches at the start of the line. A raw line break
                   // in a name would leave a line that starts with "바꿈.txt" and fail here.
                   EXPECT_EQ(line.rfind("[", 0), 0u) << "every line is a time-stamped line: " << line;
               }
           })},
          {Program::Convert, Check([=](Stage& s) {
               build_separated(s);
               const ProcessResult result = s.run_convert();
               EXPECT_EQ(result.exit_code, 0);
               // All seven entries are decomposed, so all seven are renamed and none may fail.
               EXPECT_EQ(result.out, converted_report(7));
               expect_separated_converted(s);
           })},
          {Program::Scan, Check([=](Stage& s) {
               build_separated(s);
               const NfdScanResult result = s.run_scan();
               std::set<std::string> expected(separated.begin(), separated.end());
               expected.insert({nfd("폴더\n이름"), nfd("안, 밖.txt"), Stage::sentinel()});
               EXPECT_EQ(result.total, 7u);
               EXPECT_EQ(names_of(result.at_risk), expected);
           })},
          {Program::FolderList, Check([](Stage& s) {
               // These names are composed, unlike those of the other cells: the point here is how
               // the list shows separators, not conversion.
               const std::vector<std::string> names = {"줄\n바꿈", "탭\t이름", "가 → 나", "사과, 배"};
               for (const auto& name : names) {
                   std::filesystem::create_directories(s.home() + "/" + name);
                   ASSERT_TRUE(ConfigManager(s.home()).add_checked_folder(s.home() + "/" + name));
               }
               auto window = s.open_window();
               // The rows are compared by index, so the list has to keep the order in which the
               // folders were added. The size is asserted first because the loop reads as many
               // rows as there are names.
               const auto rows = Stage::folder_rows(*window);
               ASSERT_EQ(rows.size(), names.size());
               for (size_t i = 0; i < names.size(); ++i) {
                   EXPECT_EQ(rows[i].name, q(names[i]));
                   EXPECT_EQ(rows[i].path_tooltip, q(s.home() + "/" + names[i]));
                   EXPECT_FALSE(rows[i].missing);
               }
           })}}});

    // 252 bytes of decomposed syllables plus 3 make 255, the longest name common file systems
    // accept. Composed, the name shrinks to 126 + 3 = 129 bytes.
    const std::string long_nfd_file = nfd(k42) + "txt";
    const std::string long_nfd_folder = nfd(k42) + "dir";
    std::string long_nfc;
    // Each syllable takes 3 bytes, so 85 of them make 255. Decomposed, the same name would need
    // 510 bytes.
    for (int i = 0; i < 85; ++i) {
        long_nfc += "가";
    }
    auto build_long = [=](Stage& s) {
        // The lengths are asserted first: if nfd or the constant changed, the row would otherwise
        // go on passing without testing the limit.
        ASSERT_EQ(long_nfd_file.size(), 255u);
        ASSERT_EQ(long_nfc.size(), 255u);
        s.file(long_nfd_file, "long");
        s.folder(long_nfd_folder);
        s.file(long_nfd_folder + "/" + nfd("안.txt"));
        s.file(long_nfc, "composed");
        s.file(std::string(255, 'a'), "ascii");
    };
    auto expect_long_converted = [=](Stage& s) {
        const auto now = s.stored();
        EXPECT_TRUE(contains(now, to_nfc(long_nfd_file)));
        EXPECT_TRUE(contains(now, to_nfc(long_nfd_folder) + "/안.txt"));
        EXPECT_TRUE(contains(now, long_nfc));
        EXPECT_TRUE(contains(now, std::string(255, 'a')));
    };
    rows.push_back({"long_names",
                    "255-byte names",
                    {{Program::Helper, Check([=](Stage& s) {
                          build_long(s);
                          s.run_helper();
                          expect_long_converted(s);
                      })},
                     {Program::Convert, Check([=](Stage& s) {
                          build_long(s);
                          const ProcessResult result = s.run_convert();
                          // Four renames: the long file, the long folder, the file inside it and
                          // the sentinel. The composed name and the ASCII name need none.
                          EXPECT_EQ(result.out, converted_report(4));
                          expect_long_converted(s);
                      })},
                     {Program::Scan, Check([=](Stage& s) {
                          build_long(s);
                          const NfdScanResult result = s.run_scan();
                          // Six entries, but only five of them are listed below. The ASCII name
                          // counts toward the total and appears in neither list, as it reads the
                          // same in both forms.
                          EXPECT_EQ(result.total, 6u);
                          EXPECT_EQ(names_of(result.at_risk),
                                    (std::set<std::string>{long_nfd_file, long_nfd_folder, nfd("안.txt"),
                                                           Stage::sentinel()}));
                          EXPECT_EQ(names_of(result.safe), std::set<std::string>{long_nfc});
                      })},
                     {Program::FolderList, Check([=](Stage& s) {
                          std::filesystem::create_directories(s.home() + "/짧은");
                          ASSERT_TRUE(ConfigManager(s.home()).add_checked_folder(s.home() + "/짧은"));
                          // The width is measured with one short folder in the list and compared
                          // after the long one has been added. The inner block closes the first
                          // window before the second one opens.
                          int usual_width = 0;
                          {
                              auto window = s.open_window();
                              usual_width = window->width();
                          }
                          std::filesystem::create_directories(s.home() + "/" + long_nfc);
                          ASSERT_TRUE(ConfigManager(s.home()).add_checked_folder(s.home() + "/" + long_nfc));
                          auto window = s.open_window();
                          const auto rows = Stage::folder_rows(*window);
                          ASSERT_EQ(rows.size(), 2u);
                          EXPECT_EQ(rows[1].name, q(long_nfc));
                          EXPECT_EQ(rows[1].path_tooltip, q(s.home() + "/" + long_nfc));
                          // U+2026 is the ellipsis character. The shown path is shortened, while
                          // the tooltip above still has to carry it in full.
                          EXPECT_TRUE(rows[1].path_text.contains(QChar(0x2026))) << "the path is elided";
                          EXPECT_EQ(window->width(), usual_width) << "a long name does not widen the window";
                          const QListWidget* list = WindowParts(*window).folder_list;
                          QWidget* row = list->itemWidget(list->item(1));
                          // A row wider than the viewport would be cut off or force the list to
                          // scroll sideways.
                          EXPECT_LE(row->width(), list->viewport()->width());
                      })}}});

    rows.push_back(
        {"deep_tree",
         "a tree 1,000 levels deep",
         {{Program::Helper, Check([](Stage& s) {
               // Each level adds 7 bytes to the path, 6 for the decomposed name and 1 for the
               // slash, so the bottom lies about 7,000 bytes down. That is more than a single path
               // may hold on macOS.
               make_deep_chain(s.watched(), nfd("가"), 1000, nfd("끝.txt"));
               s.run_helper();
               const auto now = s.stored();
               EXPECT_TRUE(contains(now, "가")) << "the first levels are renamed";
               // Both spellings are checked: the composed name has to be there and the decomposed
               // one gone, so a copy left beside the original would fail.
               EXPECT_FALSE(contains(now, nfd("가")));
               // The tree is taken down here, after its names have been read, by the function made
               // for such depths.
               remove_deep_tree(s.watched());
           })},
          {Program::Convert,
           Elsewhere{
               "tests/converter/folder_converter_test.cpp VeryDeepTreeIsConvertedCompletely (3,000 levels)"}},
          {Program::Scan, Elsewhere{"tests/app/scan/nfd_scan_test.cpp DeepTreeBeyondThePathLimit"}},
          {Program::FolderList, Check([](Stage& s) {
               // A watched folder at the bottom: its path is longer than a path may be, so
               // it cannot be reached and shows as missing (the helper cannot watch it).
               const std::string level(9, 'd');
               make_deep_chain(s.home(), level, 1000, "file");
               std::string deepest = s.home();
               for (int i = 0; i < 1000; ++i) {
                   deepest += "/" + level;
               }
               // The path is written straight into the record, since no call that takes a whole
               // path can reach this folder.
               ConfigManager(s.home()).update_config(
                   [&](Json& r) { r["checked_folders"] = Json::array({deepest}); });
               auto window = s.open_window();
               const auto rows = Stage::folder_rows(*window);
               ASSERT_EQ(rows.size(), 1u);
               // The row still takes its name from the last part of the path, although the folder
               // itself cannot be reached.
               EXPECT_EQ(rows[0].name, q(level));
               EXPECT_TRUE(rows[0].missing);
               // The chain starts in the home folder, not in the watched one, so its top level has
               // to be named here.
               remove_deep_tree(s.home() + "/" + level);
           })}}});

    // Four kinds of loop: two links that point at each other, a link to itself, a link to its own
    // folder and a link from a subfolder to its parent. The targets are relative, so they are
    // resolved from the folder that holds the link. The first two kinds can never be followed; the
    // last two lead to real folders.
    auto build_loops = [](Stage& s) {
        std::filesystem::create_symlink("loop-b", s.at("loop-a"));
        std::filesystem::create_symlink("loop-a", s.at("loop-b"));
        std::filesystem::create_symlink(nfd("자기"), s.at(nfd("자기")));
        std::filesystem::create_symlink(".", s.at(nfd("고리")));
        s.folder("sub");
        std::filesystem::create_symlink("..", s.at("sub/up"));
        s.file("sub/" + nfd("안.txt"));
    };
    rows.push_back(
        {"link_loops",
         "symbolic link loops",
         {{Program::Helper, Check([=](Stage& s) {
               build_loops(s);
               HelperOptions options;
               // The helper counts as ready once all three renames have happened: the file in the
               // subfolder, the link to its own folder and the sentinel. The checks below can then
               // read the tree without waiting.
               options.ready = [&] {
                   return exists(s.at("sub/안.txt")) && entry_exists(s.at("고리")) &&
                          exists(s.at("표시.txt"));
               };
               s.run_helper(options);
               const auto now = s.stored();
               EXPECT_TRUE(contains(now, "loop-a") && contains(now, "loop-b"));
               EXPECT_TRUE(contains(now, nfd("자기"))) << "a link that cannot be followed is left alone";
               EXPECT_TRUE(contains(now, "고리")) << "the helper renames links themselves";
               EXPECT_TRUE(contains(now, "sub/up"));
           })},
          {Program::Convert, Check([=](Stage& s) {
               build_loops(s);
               const ProcessResult result = s.run_convert();
               // Only the file in the subfolder and the sentinel are renamed. Unlike the helper,
               // the converter leaves the decomposed link names as they are.
               EXPECT_EQ(result.out, converted_report(2));
               const auto now = s.stored();
               EXPECT_TRUE(contains(now, nfd("자기")) && contains(now, nfd("고리")))
                   << "links are never renamed";
               EXPECT_TRUE(contains(now, "sub/안.txt"));
           })},
          {Program::Scan, Check([=](Stage& s) {
               build_loops(s);
               const NfdScanResult result = s.run_scan();
               // Two links to each other, the link to itself, the link to its folder, the
               // subfolder, the link and the file in it, and the sentinel make 8. Going through a
               // link would count entries again and again.
               EXPECT_EQ(result.total, 8u);
               EXPECT_EQ(names_of(result.at_risk),
                         (std::set<std::string>{nfd("자기"), nfd("고리"), nfd("안.txt"), Stage::sentinel()}));
           })},
          {Program::FolderList, Check([=](Stage& s) {
               build_loops(s);
               ConfigManager(s.home()).update_config([&](Json& r) {
                   // The first path can never be resolved. The second leads from the subfolder
                   // back to the watched folder, which exists, so it must not be shown as missing.
                   r["checked_folders"] = Json::array({s.at("loop-a"), s.at("sub/up")});
               });
               auto window = s.open_window();
               const auto rows = Stage::folder_rows(*window);
               ASSERT_EQ(rows.size(), 2u);
               EXPECT_TRUE(rows[0].missing) << "a loop leads nowhere";
               EXPECT_FALSE(rows[1].missing);
           })}}});

    auto build_locked = [](Stage& s) {
        s.folder("잠김/안쪽");
        s.file("잠김/" + nfd("안.txt"));
        s.folder("목록불가");
        s.file("목록불가/" + nfd("속.txt"));
        s.folder("읽기전용");
        s.file("읽기전용/" + nfd("그대로.txt"));
        s.file(nfd("못읽음.txt"), "secret");
        // Comes after the last entry is made and before the first right is taken away, because
        // from then on parts of the tree can be neither listed nor read.
        s.freeze();
        // Mode 0 denies everything. 0311 lets the owner enter and change the folder but not list
        // it, so the names inside cannot be found. 0555 lists the names but allows no rename. The
        // last change is to a file, whose own mode has no say in renaming it.
        s.mode("잠김", 0);
        s.mode("목록불가", 0311);
        s.mode("읽기전용", 0555);
        s.mode(nfd("못읽음.txt"), 0);
    };
    auto expect_locked_untouched = [](Stage& s) {
        const auto now = s.stored();
        EXPECT_TRUE(contains(now, "잠김/" + nfd("안.txt")));
        EXPECT_TRUE(contains(now, "목록불가/" + nfd("속.txt")));
        EXPECT_TRUE(contains(now, "읽기전용/" + nfd("그대로.txt")));
        EXPECT_TRUE(contains(now, "못읽음.txt")) << "renaming needs no right to read the file";
    };
    rows.push_back(
        {"locked_folders",
         "unreadable and unlistable folders",
         {{Program::Helper, Check([=](Stage& s) {
               build_locked(s);
               HelperOptions options;
               // The modes above prove nothing for a user to whom permission bits do not apply, so
               // the run has to ask for them to be enforced.
               options.enforce_permissions = true;
               const HelperRun run = s.run_helper(options);
               expect_locked_untouched(s);
               // The file in the read-only folder can be seen but not renamed, so it is the one
               // that has to be reported. Only the start of the message is compared, as a path
               // follows the quote.
               EXPECT_TRUE(s.has_message_starting(run, "초기 변환 실패: " + nfd("그대로.txt") +
                                                           " ([Errno 13] Permission denied: '"));
               EXPECT_FALSE(s.has_message_starting(run, "폴더 상태 확인 실패"))
                   << "unlistable folders are skipped";
           })},
          {Program::Convert, Check([=](Stage& s) {
               build_locked(s);
               const ProcessResult result = s.run_convert(true);
               EXPECT_EQ(result.exit_code, 1) << "a rename failed and folders could not be listed";
               // The two successes are the unreadable file and the sentinel; the failure is the
               // file in the read-only folder. Folders that could not be listed raise the exit
               // code but are not part of the failed count.
               EXPECT_EQ(result.out,
                         "[notification] 소르바네 변환 완료: 2개 파일이 NFC로 변환되었습니다. (1개 실패)\n"
                         "NFC 변환 완료: 2개 성공, 1개 실패\n");
               expect_locked_untouched(s);
               const std::string log = read_text(s.log_path());
               // Each folder that cannot be listed has to be named twice, once on standard error
               // with the program's name in front and once in the central log.
               for (const char* name : {"잠김", "목록불가"}) {
                   EXPECT_NE(result.err.find("sorvane-convert: 디렉토리 처리 중 오류 발생: [Errno 13] "
                                             "Permission denied: '" +
                                             s.at(name) + "'\n"),
                             std::string::npos)
                       << result.err;
                   EXPECT_NE(log.find("디렉토리 처리 중 오류 발생: [Errno 13] Permission denied: '" +
                                      s.at(name) + "'"),
                             std::string::npos)
                       << name;
               }
               EXPECT_NE(log.find("실패한 파일: " + nfd("그대로.txt") + ": [Errno 13] Permission denied: '"),
                         std::string::npos);
           })},
          {Program::Scan, Check([=](Stage& s) {
               build_locked(s);
               const NfdScanResult result = s.run_scan(true);
               // The three folders, the file in the read-only one, the unreadable file and the
               // sentinel make 6. The contents of the two unlistable folders stay unknown and are
               // not counted.
               EXPECT_EQ(result.total, 6u) << "what cannot be listed is skipped";
               EXPECT_EQ(names_of(result.at_risk),
                         (std::set<std::string>{nfd("그대로.txt"), nfd("못읽음.txt"), Stage::sentinel()}));
           })},
          {Program::FolderList, Check([=](Stage& s) {
               build_locked(s);
               ConfigManager(s.home()).update_config([&](Json& r) {
                   // The configuration is written before the enforcement below begins. The inner
                   // folder is listed on purpose: reaching it needs the right to enter the locked
                   // one.
                   r["checked_folders"] = Json::array({s.at("잠김"), s.at("잠김/안쪽")});
               });
               PermissionBitsEnforced enforced;
               // Where the modes have no effect, both folders could be reached and the last
               // expectation would fail for no reason, so the cell is skipped instead.
               if (!PermissionBitsEnforced::denies_listing(s.at("잠김").c_str())) {
                   GTEST_SKIP() << "permission bits are not enforced for this user";
               }
               auto window = s.open_window();
               const auto rows = Stage::folder_rows(*window);
               ASSERT_EQ(rows.size(), 2u);
               EXPECT_FALSE(rows[0].missing) << "a locked folder is still there";
               EXPECT_TRUE(rows[1].missing) << "a folder behind a locked one cannot be reached";
           })}}});

    rows.push_back(
        {"folder_replaced_by_file",
         "a watched folder replaced by a file",
         {{Program::Helper, Check([](Stage& s) {
               HelperOptions options;
               options.compare_tree = false; // the test replaces the tree itself
               options.while_running = [&] {
                   // The watched path itself changes from a folder to a file while the helper
                   // runs.
                   std::filesystem::remove_all(s.watched());
                   write_text(s.watched(), "a file now");
                   const std::string missing = "⚠ MISSING_FOLDER: " + s.watched();
                   EXPECT_TRUE(wait_until([&] { return log_has(s, missing); }, 10s));
                   // After the first report the test waits through further checks of the folder,
                   // then counts: the folder may be reported missing once, not at every check.
                   std::this_thread::sleep_for(2500ms);
                   const auto messages = log_messages(read_text(s.log_path()));
                   EXPECT_EQ(std::count(messages.begin(), messages.end(), missing), 1);
                   EXPECT_EQ(read_text(s.watched()), "a file now");

                   // The file has to go first, as a folder cannot be made where a file stands. The
                   // decomposed name then shows that watching really resumes, not just that the
                   // return is noticed.
                   std::filesystem::remove(s.watched());
                   std::filesystem::create_directories(s.watched());
                   s.file(nfd("돌아옴.txt"));
                   EXPECT_TRUE(wait_until([&] { return exists(s.at("돌아옴.txt")); }, 15s));
                   // Looked up without waiting, so the recovery has to be in the log by the time
                   // the renamed file can be seen.
                   EXPECT_TRUE(log_has(s, "폴더 복구됨: " + s.watched()));
               };
               s.run_helper(options);
           })},
          {Program::Convert, Elsewhere{"tests/converter/convert_command_test.cpp TargetThatIsAFile"}},
          {Program::Scan, Elsewhere{"tests/app/scan/nfd_scan_test.cpp SingleFileAndMissingTarget"}},
          {Program::FolderList, Check([](Stage& s) {
               // Added while it is still a folder; the replacement comes afterwards, as it would
               // for a user.
               ASSERT_TRUE(ConfigManager(s.home()).add_checked_folder(s.watched()));
               std::filesystem::remove_all(s.watched());
               write_text(s.watched(), "a file now");
               auto window = s.open_window();
               const auto rows = Stage::folder_rows(*window);
               ASSERT_EQ(rows.size(), 1u);
               EXPECT_TRUE(rows[0].missing);
               EXPECT_TRUE(rows[0].path_text.startsWith(QStringLiteral("⚠ 찾을 수 없음 · ")));
           })}}});

    // The configuration file: the converter and the scan read none.
    rows.push_back(config_row(
        "config_invalid", "config.json that is not JSON",
        [](Stage& s) { write_config(s, "{ \"checked_folders\": ["); },
        Elsewhere{"tests/helper/helper_process_test.cpp UnreadableConfigurationWatchesNothing"},
        window_lists(0, "성공")));
    // The expected text is only the start of the parser's message, so the wording after the error
    // number may differ. The window lists nothing, yet adding a folder must still succeed and
    // write a configuration that can be read.
    rows.push_back(config_row(
        "config_empty", "an empty config.json", [](Stage& s) { write_config(s, ""); },
        helper_watches_nothing("[json.exception.parse_error.101]"), window_lists(0, "성공")));
    // 100 MB that read well: too large to be re-read for every log line, so refused as
    // a malformed one is.
    rows.push_back(config_row(
        "config_huge", "a config.json of 100 MB",
        [](Stage& s) {
            // The record is valid JSON and lists the watched folder, so zero folders can only mean
            // that the file was refused. The padding alone is 100 << 20 = 104,857,600 characters.
            Json record = Json::object();
            record["checked_folders"] = Json::array({s.watched()});
            record["padding"] = std::string(100 << 20, 'x');
            write_config(s, record.dump());
        },
        helper_watches_nothing("[Errno 27] File too large: ", Naming::ConfigPath), window_lists(0)));
    // Brackets nested deeper than any configuration (within the size cap): read as nested
    // arrays they would exhaust the stack.
    rows.push_back(config_row(
        "config_nested", "a config.json of 3 MB of nested brackets",
        [](Stage& s) { write_config(s, "{\"checked_folders\": " + std::string(3 << 20, '[') + "}"); },
        helper_watches_nothing("JSON nested deeper than 512 levels"), window_lists(0)));
    rows.push_back(config_row(
        "config_is_folder", "config.json that is a folder",
        [](Stage& s) {
            // The ConfigManager makes the folder that holds the configuration along with a default
            // file. That file is then removed, so that a folder can take its place.
            ConfigManager{s.home()};
            std::filesystem::remove(s.config_path());
            std::filesystem::create_directories(s.config_path());
        },
        helper_watches_nothing("[Errno 21] Is a directory: ", Naming::ConfigPath), Check([](Stage& s) {
            // The window opens with an empty list, and adding a folder has to end in the error box
            // because nothing can be saved over a folder.
            window_lists(0, "오류")(s);
            EXPECT_TRUE(std::filesystem::is_directory(s.config_path())) << "a failed save changes nothing";
        })));
    rows.push_back(config_row(
        "config_unreadable", "config.json that cannot be read",
        [](Stage& s) {
            // The folder is stored first and the rights are taken away afterwards. An empty list
            // then shows that the file could not be read, not that it had nothing to offer.
            ASSERT_TRUE(ConfigManager(s.home()).add_checked_folder(s.watched()));
            ::chmod(s.config_path().c_str(), 0);
        },
        helper_watches_nothing("[Errno 13] Permission denied: ", Naming::ConfigPath, true),
        Check([](Stage& s) {
            PermissionBitsEnforced enforced;
            window_lists(0, "성공")(s); // the next save replaces the file it could not read
        })));
    rows.push_back(config_row(
        "config_wrong_types", "config.json whose members have the wrong types",
        [](Stage& s) {
            Json record = Json::object();
            // Of the five entries only the third, the watched folder, is a string. The helper and
            // the window must use that one and pass over the number, the null, the array and the
            // object.
            record["checked_folders"] =
                Json::array({42, nullptr, s.watched(), Json::array({"x"}), Json{{"y", 1}}});
            record["launch_agent_enabled"] = "yes";
            record["check_interval"] = "fast";
            record["log_file"] = 5;
            record["update_check"] = "never";
            record["notification_sound"] = "loud";
            record["onboarding_completed"] = 1;
            record["folder_add_guide_notified"] = "no";
            write_config(s, record.dump(2));
        },
        Check([](Stage& s) {
            HelperOptions options;
            options.watch = false;
            s.run_helper(options); // the one folder, every second, into the usual log
            EXPECT_TRUE(log_has(s, "자동 체킹 시작 - 1개 폴더"));
        }),
        Check([](Stage& s) {
            window_lists(1, "성공")(s);
            const Json stored = Json::parse(read_text(s.config_path()));
            // Five entries as written plus the folder just added make six. Saving must not tidy up
            // what the program could not use, and the unusable log_file value stays as well.
            EXPECT_EQ(stored["checked_folders"].size(), 6u) << "the other entries are kept";
            EXPECT_EQ(stored["log_file"], 5);
        })));
    rows.push_back(config_row(
        "config_out_of_range", "config.json with a check interval too long to count",
        [](Stage& s) {
            // Json(...).dump() quotes and escapes the path, so the text around it can be put
            // together by hand. The interval is a valid JSON number but too long for any wait.
            write_config(s, "{\"checked_folders\": [" + Json(s.watched()).dump() +
                                "], \"check_interval\": 1e300}");
        },
        Check([](Stage& s) {
            HelperOptions options;
            options.watch = false;
            // Waits for the initial pass alone, as this run will see no later one.
            options.ready = [&] { return exists(s.at("표시.txt")); }; // the initial pass
            options.while_running = [&] {
                // The next poll is as far away as configured: a new file waits.
                s.file(Stage::poll_sentinel());
                // Four seconds are several times the usual interval of one second. Had the huge
                // value wrapped round or fallen back to the default, the new file would have been
                // renamed by then.
                std::this_thread::sleep_for(4s);
                EXPECT_TRUE(contains(s.stored(), Stage::poll_sentinel()));
            };
            // The test adds a file while the helper runs, so the tree is not meant to match the
            // one it started with.
            options.compare_tree = false;
            s.run_helper(options);
        }),
        NotApplicable{"the window does not read the interval"}));

    // The central log.
    rows.push_back(
        {"log_is_folder",
         "sorvane.log that is a folder",
         {{Program::Helper, Check([](Stage& s) {
               // A folder at the path of the log makes opening the log fail while the rest of the
               // run goes on. The error is looked for in the helper's output, as the log cannot
               // hold it.
               std::filesystem::create_directories(s.log_path());
               const HelperRun run = s.run_helper();
               EXPECT_NE(
                   run.process.out.find("로그 기록 실패: [Errno 21] Is a directory: '" + s.log_path() + "'"),
                   std::string::npos)
                   << run.process.out;
           })},
          {Program::Convert,
           Elsewhere{"tests/converter/convert_command_test.cpp UnwritableLogEndsWithStatusOneAndTheError"}},
          {Program::Scan, kNoLog},
          {Program::FolderList, NotApplicable{"reads no central log"}}}});
    auto make_log_unwritable = [](Stage& s) {
        // Makes the folder that the log is written into. The older line goes in before the rights
        // are reduced, because the file cannot be written afterwards.
        ConfigManager{s.home()};
        write_text(s.log_path(), "[2025-03-01 09:05:07] 이전 줄\n");
        ::chmod(s.log_path().c_str(), 0444);
    };
    rows.push_back({"log_unwritable",
                    "sorvane.log that cannot be written",
                    {{Program::Helper, Check([=](Stage& s) {
                          make_log_unwritable(s);
                          HelperOptions options;
                          options.enforce_permissions = true;
                          const HelperRun run = s.run_helper(options);
                          EXPECT_NE(run.process.out.find("로그 기록 실패: [Errno 13] Permission denied: '" +
                                                         s.log_path() + "'"),
                                    std::string::npos)
                              << run.process.out;
                          // The older line has to be all there is: nothing appended and nothing
                          // cut off.
                          EXPECT_EQ(run.log, "[2025-03-01 09:05:07] 이전 줄\n");
                      })},
                     {Program::Convert, Check([=](Stage& s) {
                          make_log_unwritable(s);
                          const ProcessResult result = s.run_convert(true);
                          EXPECT_EQ(result.exit_code, 1);
                          // The converter ends with the error alone, without the usual report. The
                          // next check but one shows that the renames come before the log is
                          // written.
                          EXPECT_EQ(result.out, "");
                          EXPECT_EQ(result.err, "[Errno 13] Permission denied: '" + s.log_path() + "'\n");
                          EXPECT_TRUE(contains(s.stored(), "표시.txt")) << "renames already made stay made";
                      })},
                     {Program::Scan, kNoLog},
                     {Program::FolderList, NotApplicable{"reads no central log"}}}});

    // The login agent's folder.
    auto write_garbage_agents = [](Stage& s) {
        const std::string agents = launch_agents_dir_for(s.home());
        std::filesystem::create_directories(agents);
        const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
        std::string binary;
        for (int i = 0; i < 512; ++i) {
            // 37 is odd, so 256 steps pass through every byte value once, and 512 bytes hold each
            // value twice, the zero byte included.
            binary += static_cast<char>(i * 37);
        }
        const std::vector<std::pair<std::string, std::string>> files = {
            {std::string(build::kAgentLabel) + ".plist", "not a property list"},
            {"empty.plist", ""},
            {"binary.plist", binary},
            {"bplist.plist", "bplist00" + binary},
            {"array.plist", head + "<array><string>Label</string></array></plist>"},
            {"no-label.plist",
             head +
                 "<dict><key>ProgramArguments</key><array><string>/bin/true</string></array></dict></plist>"},
            {"bad-arguments.plist", head + "<dict><key>Label</key><string>x</string><key>ProgramArguments</"
                                           "key><array><integer>1</integer></array></dict></plist>"},
            {"truncated.plist", head + "<dict><key>Label</key><string>y</string><key>Program"},
            {"nul-byte.plist", head + "<dict><key>Label</key><string>z" + std::string(1, '\0') +
                                   "</string><key>Program</key><string>/bin/true</string></dict></plist>"},
        };
        for (const auto& [name, content] : files) {
            write_text(agents + "/" + name, content);
        }
        // A folder whose name ends like a property list is the tenth entry; opening it as a file
        // must not upset the programs.
        std::filesystem::create_directories(agents + "/folder.plist");
        return agents;
    };
    rows.push_back({"agent_plist_garbage",
                    "property lists in ~/Library/LaunchAgents that are garbage",
                    {{Program::Helper, kNoTree},
                     {Program::Convert, kNoTree},
                     {Program::Scan, kNoTree},
                     {Program::FolderList, kNoTree},
                     {Program::Launchd, Check([=](Stage& s) {
                          const std::string agents = write_garbage_agents(s);
                          const auto login = run_process({standin_dir() + "/launchd-login"},
                                                         ProcessOptions{standin_env(s.home()), "", "", 60s});
                          EXPECT_EQ(login.exit_code, 1);
                          EXPECT_EQ(login.out, "");
                          // One line for each of the nine files and the folder: every entry is
                          // reported, none passed over in silence.
                          EXPECT_EQ(std::count(login.err.begin(), login.err.end(), '\n'), 10) << login.err;
                          for (const auto& line : split_lines(login.err)) {
                              EXPECT_TRUE(line.starts_with("Skipped " + agents + "/")) << line;
                          }
                          // The header alone means an empty list.
                          EXPECT_EQ(launchctl(s.home(), {"list"}).out, "PID\tStatus\tLabel\n")
                              << "nothing was loaded";
                          // Each entry is also loaded by itself, so it has to be refused when
                          // named directly and not just when the login goes through the folder.
                          // Status 5 is the input/output error that the message spells out.
                          for (const auto& entry : std::filesystem::directory_iterator(agents)) {
                              const auto loaded =
                                  launchctl(s.home(), {"bootstrap", gui_domain(), entry.path().string()});
                              EXPECT_EQ(loaded.exit_code, 5) << entry.path();
                              EXPECT_EQ(loaded.err, "Bootstrap failed: 5: Input/output error\n");
                          }
                      })},
                     {Program::Agent, Check([=](Stage& s) {
                          const std::string agents = write_garbage_agents(s);
                          const std::string plist = agents + "/" + build::kAgentLabel + ".plist";
                          // The steps below build on each other in one home folder, so their order
                          // matters: status and restart need the file that uninstall removes.
                          auto agent = [&](const std::string& command) {
                              return run_process({built_program("sorvane-agent"), command},
                                                 ProcessOptions{standin_env(s.home()), "", "", 90s});
                          };
                          const auto status = agent("status");
                          // The file counts as installed because it exists, though its content
                          // cannot be used.
                          EXPECT_EQ(status.exit_code, 3) << "installed, not running";
                          EXPECT_NE(status.out.find("  설치됨: True\n  실행중: False\n"), std::string::npos)
                              << status.out;
                          const auto restarted = agent("restart");
                          EXPECT_EQ(restarted.exit_code, 1);
                          EXPECT_TRUE(restarted.err.starts_with("Launch Agent 재시작 실패: "))
                              << restarted.err;
                          EXPECT_EQ(launchctl(s.home(), {"list", build::kAgentLabel}).exit_code, 113);
                          const auto removed = agent("uninstall");
                          EXPECT_EQ(removed.exit_code, 0);
                          EXPECT_EQ(removed.out, "Launch Agent가 성공적으로 제거되었습니다.\n");
                          // A user has to be able to get rid of a broken file, so removal must
                          // work without reading it.
                          EXPECT_FALSE(entry_exists(plist));
                      })}}});
    return rows;
}

// Built on the first call and kept for the whole run. The tests refer to rows and cells by index,
// so every caller has to see the same table.
const std::vector<Row>& table() {
    static const std::vector<Row> kRows = build_table();
    return kRows;
}

// A position in the table instead of a copy of the cell. It is small, and GoogleTest can hold and
// copy it freely as a test parameter.
struct CellRef {
    size_t row;
    size_t cell;
};

std::vector<CellRef> cells_to_run() {
    std::vector<CellRef> refs;
    for (size_t r = 0; r < table().size(); ++r) {
        for (size_t c = 0; c < table()[r].cells.size(); ++c) {
            // Cells with another verdict get no test at all, so they do not show up as skipped.
            // The test body relies on this filter when it takes the Check out of the verdict.
            if (std::holds_alternative<Check>(table()[r].cells[c].verdict)) {
                refs.push_back({r, c});
            }
        }
    }
    return refs;
}

// GoogleTest finds this function by its name and parameter type. Without it a parameter would be
// printed as raw bytes.
void PrintTo(const CellRef& ref, std::ostream* out) {
    const Row& row = table()[ref.row];
    *out << row.id << "/" << program_name(row.cells[ref.cell].program);
}

// The fixture holds no state; each test makes its own stage.
class BadInput : public ::testing::TestWithParam<CellRef> {};

TEST_P(BadInput, NoCrashAClearResultAndNothingLost) {
    const Row& row = table()[GetParam().row];
    const Cell& cell = row.cells[GetParam().cell];
    // Adds the input and the program to each failure below, as the checks themselves do not repeat
    // which cell they belong to.
    SCOPED_TRACE(std::string(row.input) + " / " + program_name(cell.program));
    // A new stage for each cell, so the locked folders, broken files and links of one check cannot
    // reach the next.
    Stage stage;
    // std::get throws for another verdict, which cannot happen here because cells_to_run picks
    // only cells with a Check.
    std::get<Check>(cell.verdict)(stage);
}

// The cells are collected when GoogleTest registers its tests, not while the constants of this
// file are being set up, so the table can use them.
INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(cells_to_run()),
                         [](const ::testing::TestParamInfo<CellRef>& info) {
                             const Row& row = table()[info.param.row];
                             // Gives names such as not_utf8_helper, by which a single cell can be
                             // picked with a test filter. They are unique as long as the ids are
                             // and no row names a program twice.
                             return std::string(row.id) + "_" +
                                    program_name(row.cells[info.param.cell].program);
                         });

} // namespace
} // namespace sorvane::test
