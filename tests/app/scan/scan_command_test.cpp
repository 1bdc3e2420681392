// sorvane-scan as a real program: its exit statuses and reports, in text and JSON, and
// names that would break a terminal's lines.
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;

// Puts the program's path first and the arguments after it in the order given, so a test decides
// where options, "--" and the folder stand. Exit code, stdout and stderr come back separately for
// the checks.
test::ProcessResult scan(const std::vector<std::string>& arguments,
                         const std::string& working_directory = {}) {
    std::vector<std::string> argv{test::built_program("sorvane-scan")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    test::ProcessOptions options;
    options.working_directory = working_directory;
    return test::run_process(argv, options);
}

// One run of the program in a tree of its own. The exit codes in the table are 0 when nothing is
// at risk, 1 when a name is NFD, mixed or not UTF-8, and 2 when the arguments are wrong or the
// folder is missing.
struct Case {
    const char* label;
    std::vector<std::string> files;     // relative to the tree
    std::vector<std::string> arguments; // "{tree}" stands for the tree's path
    int exit_code;
    // Each text is searched for on its own, after "{tree}" is filled in, so their order in the
    // output is not checked. An empty list checks nothing.
    std::vector<std::string> in_out; // texts expected on stdout
    // Checked both ways: false requires an empty stderr, and true requires a message there and
    // nothing on stdout.
    bool message_on_err;
};

TEST(ScanCommandTest, ExitStatusAndReportFollowWhatIsAtRisk) {
    const std::string at_risk = nfd("보고서") + ".txt";
    // Totals count folders too: "an NFD name" finds 3 entries, which are plain.txt, sub and the
    // file inside sub. The work tree row holds an NFD name and still exits with 0, because the
    // skipped folder's content is not judged. The two "-x" rows have the same files and differ
    // only in "--", without which the folder's name is taken for an option.
    const std::vector<Case> cases{
        {"clean tree",
         {"plain.txt", nfc("문서") + ".txt"},
         {"{tree}"},
         0,
         {"Windows로 보내도 깨지지 않습니다."},
         false},
        {"no Hangul at all", {"a.txt"}, {"{tree}"}, 0, {"한글이 포함된 파일/폴더가 없습니다"}, false},
        {"an NFD name",
         {"plain.txt", "sub/" + at_risk},
         {"{tree}"},
         1,
         {"깨질 위험 (NFD/혼합): 1개", "전체 검사: 3개",
          "=== Windows에서 깨질 가능성이 있는 항목 ===", "\n  [파일] {tree}/sub/" + at_risk + "\n"},
         false},
        {"the current folder by default", {at_risk}, {}, 1, {"  [파일] ./" + at_risk + "\n"}, false},
        {"names from Windows (CP949)",
         {"\xB0\xA1.txt"},
         {"{tree}"},
         1,
         {"UTF-8이 아닌 이름: 1개",
          "=== UTF-8이 아닌 이름 (Windows에서 깨짐) ===\n  [파일] {tree}/\\xB0\\xA1.txt (CP949로 읽으면: " +
              nfc("가") + ".txt)\n"},
         false},
        {"bytes that are neither UTF-8 nor CP949",
         {"bad\xFF.txt"},
         {"{tree}"},
         1,
         {"  [파일] {tree}/bad\\xFF.txt (알 수 없는 인코딩)\n"},
         false},
        {"a work tree alone",
         {"repo/.git/HEAD", "repo/" + at_risk},
         {"{tree}"},
         0,
         {"저장소 폴더 1개는 건너뜀"},
         false},
        {"missing folder", {}, {"{tree}/missing"}, 2, {}, true},
        {"bad option", {}, {"--frobnicate", "{tree}"}, 2, {}, true},
        {"two folders", {}, {"{tree}", "{tree}"}, 2, {}, true},
        {"help", {}, {"--help"}, 0, {"사용법: sorvane-scan [옵션] [폴더]\n"}, false},
        {"version", {}, {"-V"}, 0, {"sorvane-scan "}, false},
        {"a folder named -x after --",
         {"-x/" + at_risk},
         {"--", "-x"},
         1,
         {"  [파일] -x/" + at_risk + "\n"},
         false},
        {"-x before --", {"-x/" + at_risk}, {"-x"}, 2, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempDir tree;
        for (const std::string& file : c.files) {
            // For a file at the top level the parent is the tree itself; create_directories
            // accepts a folder that already exists.
            std::filesystem::create_directories(
                std::filesystem::path(tree.path() + "/" + file).parent_path());
            test::write_text(tree.path() + "/" + file, "x");
        }
        const auto expand = [&](std::string text) {
            // The condition assigns `at` before anything reads it. 6 is the length of "{tree}".
            // Each search starts again from the beginning, so the loop ends only because the
            // tree's path does not itself contain "{tree}".
            for (std::size_t at; (at = text.find("{tree}")) != std::string::npos;) {
                text.replace(at, 6, tree.path());
            }
            return text;
        };
        std::vector<std::string> arguments;
        for (const std::string& argument : c.arguments) {
            arguments.push_back(expand(argument));
        }
        // Taken after the files are written and before the program starts, so a difference at the
        // end can only come from the run.
        const auto before = test::list_names(tree.path());
        // The tree is also the working directory. The rows that pass no folder or the relative
        // "-x" depend on this, and their reports show paths as "./..." and "-x/...".
        const test::ProcessResult result = scan(arguments, tree.path());
        EXPECT_EQ(result.exit_code, c.exit_code) << result.out << result.err;
        for (const std::string& text : c.in_out) {
            EXPECT_NE(result.out.find(expand(text)), std::string::npos) << expand(text) << " in:\n"
                                                                        << result.out;
        }
        EXPECT_EQ(!result.err.empty(), c.message_on_err) << result.err;
        if (c.message_on_err) {
            EXPECT_TRUE(result.out.empty());
        }
        EXPECT_EQ(test::list_names(tree.path()), before) << "the scan changed the tree";
    }
}

// Names the file system hands out as raw bytes: a folder whose name is not UTF-8 and
// holds a line break, with an NFD file inside.
class AwkwardNamesTest : public testing::Test {
protected:
    // The two files differ in more than their Unicode form: the "2" keeps them apart even on a
    // file system that treats NFC and NFD spellings as the same name.
    void SetUp() override {
        folder_ = tree_.path() + "/bad\xFF\nname";
        std::filesystem::create_directories(folder_);
        test::write_text(folder_ + "/" + nfd("한글") + ".txt", "x");
        test::write_text(folder_ + "/" + nfc("한글") + "2.txt", "x");
    }
    test::TempDir tree_;
    // The path in its raw bytes, against which the decoded "path_bytes" is compared.
    std::string folder_;
};

TEST_F(AwkwardNamesTest, TextKeepsOneEntryPerLine) {
    const test::ProcessResult result = scan({tree_.path()});
    ASSERT_EQ(result.exit_code, 1) << result.err;
    // The byte 0xFF is shown as \xFF and the line break as \x0A. The search below compares whole
    // lines, so a raw line break would split the entry and it would not be found.
    const std::string line = "  [파일] " + tree_.path() + "/bad\\xFF\\x0Aname/" + nfd("한글") + ".txt";
    const std::vector<std::string> lines = test::split_lines(result.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << result.out;
    EXPECT_EQ(result.out.find("bad\xFF"), std::string::npos);
}

// Characters that drive a terminal or reorder its line: C1 controls (CSI, OSC), the
// line separator and the bidirectional controls are escaped like the C0 ones.
TEST(ScanCommandTextTest, ControlsAndBidiInNamesAreEscaped) {
    test::TempDir tree;
    // Each pair is the name on disk and the text expected for it. The decomposed syllable in front
    // puts the name in the at-risk list. The control sequences are valid UTF-8, so they are
    // escaped for what they do, not for being unreadable. Literals are split after an escape
    // because a hex escape takes in every hex digit that follows: "\x9B2J" would read 9B2 as one
    // value.
    const std::vector<std::pair<std::string, std::string>> names{
        {nfd("가") + "\xC2\x9B" + "2J", nfd("가") + "\\xC2\\x9B2J"},
        {nfd("나") + "\xC2\x9D" + "0;title\x07", nfd("나") + "\\xC2\\x9D0;title\\x07"},
        {nfd("다") + "\xE2\x80\xA8", nfd("다") + "\\xE2\\x80\\xA8"},
        {nfd("라") + "\xE2\x80\xAE" + "fdp.exe", nfd("라") + "\\xE2\\x80\\xAEfdp.exe"},
        {nfd("마") + "\xE2\x81\xA6" + "x\xE2\x81\xA9", nfd("마") + "\\xE2\\x81\\xA6x\\xE2\\x81\\xA9"},
    };
    for (const auto& [name, shown] : names) {
        test::write_text(tree.path() + "/" + name, "x");
    }
    const test::ProcessResult result = scan({tree.path()});
    ASSERT_EQ(result.exit_code, 1) << result.err;
    const std::vector<std::string> lines = test::split_lines(result.out);
    for (const auto& [name, shown] : names) {
        const std::string line = "  [파일] " + tree.path() + "/" + shown;
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << " in:\n" << result.out;
    }
    // Multi-byte characters are searched for as whole sequences, since their single bytes also
    // occur inside ordinary Korean text.
    for (const std::string raw :
         {"\xC2\x9B", "\xC2\x9D", "\xE2\x80\xA8", "\xE2\x80\xAE", "\xE2\x81\xA6", "\x07"}) {
        EXPECT_EQ(result.out.find(raw), std::string::npos);
    }
}

TEST_F(AwkwardNamesTest, JsonParsesWithCountsAndExactBytes) {
    const test::ProcessResult result = scan({"--json", tree_.path()});
    ASSERT_EQ(result.exit_code, 1) << result.err;
    // Parsing also shows that the output is valid UTF-8, which the library requires. This object
    // serves the lookups by key; the layout check uses ordered_json because plain json sorts its
    // keys and would not give back the program's order.
    const nlohmann::json report = nlohmann::json::parse(result.out);
    // Written as it goes, in the layout the JSON library gives the same object.
    EXPECT_EQ(nlohmann::ordered_json::parse(result.out).dump(2) + "\n", result.out);
    EXPECT_EQ(report["target"], tree_.path());
    // The folder and its two files. The folder's name is not UTF-8, so "hangul" counts only the
    // files, one safe and one at risk.
    EXPECT_EQ(report["total"], 3);
    EXPECT_EQ(report["hangul"], 2);
    EXPECT_EQ(report["safe_count"], 1);
    EXPECT_EQ(report["at_risk_count"], 1);
    ASSERT_EQ(report["at_risk"].size(), 1U);
    const nlohmann::json& entry = report["at_risk"][0];
    EXPECT_EQ(entry["name"], nfd("한글") + ".txt");
    EXPECT_EQ(entry["folder"], false);
    EXPECT_EQ(entry["category"], "normal");
    // Unlike in the text report, the line break stays a line break here, since JSON escapes it
    // within the string. Only the byte that is not UTF-8 is replaced, which is why the path alone
    // cannot give the exact name.
    EXPECT_EQ(entry["path"], tree_.path() + "/bad\\xFF\nname/" + nfd("한글") + ".txt");
    // The exact bytes, in hexadecimal, give the path back.
    const std::string hex = entry["path_bytes"];
    std::string bytes;
    // Two digits make one byte: "ff" becomes 255 and, as a char, the byte 0xFF.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    EXPECT_EQ(bytes, folder_ + "/" + nfd("한글") + ".txt");
}

TEST(ScanCommandJsonTest, CleanTreeHasNoBytesFields) {
    test::TempDir tree;
    test::write_text(tree.path() + "/" + nfc("문서") + ".txt", "x");
    test::write_text(tree.path() + "/.hidden", "x");
    test::write_text(tree.path() + "/~$lock.docx", "x");
    // The option follows the folder here and precedes it in the other JSON tests; both orders are
    // accepted.
    const test::ProcessResult result = scan({tree.path(), "--json"});
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const nlohmann::json report = nlohmann::json::parse(result.out);
    EXPECT_FALSE(report.contains("target_bytes"));
    // The hidden file and the Office file count towards the total, but have no Hangul in their
    // names, so "safe" lists just one entry.
    EXPECT_EQ(report["total"], 3);
    EXPECT_EQ(report["hidden"], 1);
    EXPECT_EQ(report["office_temp"], 1);
    EXPECT_EQ(report["at_risk_count"], 0);
    EXPECT_TRUE(report["at_risk"].empty());
    ASSERT_EQ(report["safe"].size(), 1U);
    EXPECT_FALSE(report["safe"][0].contains("path_bytes"));
    EXPECT_EQ(report["not_utf8_count"], 0);
    EXPECT_EQ(report["repositories_skipped"], 0);
    EXPECT_TRUE(report["not_utf8"].empty());
}

// Names that are not UTF-8 in their own list: the exact bytes, and the CP949 reading
// as the name where there is one.
TEST(ScanCommandJsonTest, NamesThatAreNotUtf8) {
    test::TempDir tree;
    test::write_text(tree.path() + "/\xB0\xA1.txt", "x");
    std::filesystem::create_directories(tree.path() + "/bad\xFF");
    const test::ProcessResult result = scan({"--json", tree.path()});
    ASSERT_EQ(result.exit_code, 1) << result.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(result.out).dump(2) + "\n", result.out);
    const nlohmann::json report = nlohmann::json::parse(result.out);
    // Names that are not UTF-8 have a count of their own, and they lead to exit code 1 even with
    // nothing in "at_risk".
    EXPECT_EQ(report["at_risk_count"], 0);
    EXPECT_EQ(report["not_utf8_count"], 2);
    EXPECT_EQ(report["cp949_count"], 1);
    ASSERT_EQ(report["not_utf8"].size(), 2U);
    // The order of the two entries depends on the directory listing, so they are told apart by the
    // folder flag.
    for (const nlohmann::json& entry : report["not_utf8"]) {
        if (entry["folder"] == true) {
            EXPECT_EQ(entry["name"], "bad\\xFF");
            EXPECT_EQ(entry["cp949"], false);
            // The path starts with a temporary folder whose name varies, so only the end is
            // compared: "bad" and 0xFF are four bytes, 62 61 64 ff, and thus eight digits.
            EXPECT_EQ(entry["path_bytes"].get<std::string>().substr(
                          entry["path_bytes"].get<std::string>().size() - 8),
                      "626164ff");
        } else {
            // The name carries the CP949 reading, B0 A1 as 가, while the path keeps the escaped
            // bytes that are on disk.
            EXPECT_EQ(entry["name"], nfc("가") + ".txt");
            EXPECT_EQ(entry["cp949"], true);
            EXPECT_EQ(entry["path"], tree.path() + "/\\xB0\\xA1.txt");
        }
    }
}

} // namespace
} // namespace sorvane
