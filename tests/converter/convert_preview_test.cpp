// sorvane-convert's dry run against a real conversion of the same tree, names from
// Windows (CP949) converted on request, and repositories inside a converted tree.
#include "tests/converter/tree_snapshot.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

namespace sorvane::converter {
namespace {

using test::nfd;
using test::write_text;

// Runs the built tool as a separate process, so these tests see only what a user would: the exit
// code, the two output streams and the files left behind. The program's own path goes first in the
// list, ahead of the caller's arguments.
test::ProcessResult convert(const std::vector<std::string>& arguments,
                            const std::string& working_directory = {}) {
    std::vector<std::string> argv = {test::built_program("sorvane-convert")};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    test::ProcessOptions options;
    options.working_directory = working_directory;
    return test::run_process(argv, options);
}

// Takes two hex digits per byte, so "c7d1" gives the two bytes 0xC7 0xD1. A single digit left over
// at the end is ignored, and an empty string gives an empty string.
std::string from_hex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

// A path of the dry run's JSON, with its exact bytes.
std::string path_of(const nlohmann::json& entry, const std::string& key) {
    // JSON text has to be Unicode, so a name that is not UTF-8 can be given exactly only as hex.
    // When the "_bytes" member is present it wins over the readable one, which could not be handed
    // to rename().
    return entry.contains(key + "_bytes") ? from_hex(entry[key + "_bytes"]) : entry[key].get<std::string>();
}

void copy_tree(const std::string& from, const std::string& to) {
    // Links are copied as links. Without copy_symlinks the link in the tree would be followed and
    // copied as a second real folder. No overwrite option is given, so the destination has to be a
    // new path.
    std::filesystem::copy(
        from, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
}

// "한글" and "문서" as Korean Windows writes them (CP949).
const std::string kCp949Hangul = "\xC7\xD1\xB1\xDB";
// Two bytes per syllable. 0xB9 cannot start a UTF-8 sequence, so this name can never pass for a
// UTF-8 one.
const std::string kCp949Document = "\xB9\xAE\xBC\xAD";

// GoogleTest builds a new fixture for each test, so the log, the configuration and the tree of one
// test are not seen by the next.
class ConvertPreviewTest : public ::testing::Test {
protected:
    // A tree with every kind of decision: renamed folders with contents, a clash with
    // an entry on disk, two spellings that the run itself would bring to one name, a
    // repository, skipped names, a link and a CP949 name.
    void make_tree(const std::string& root) {
        // Both levels are decomposed, so the path of the inner folder changes twice: once through
        // its parent and once by its own rename.
        test::make_dirs(root + "/" + nfd("가나") + "/" + nfd("다라"));
        write_text(root + "/" + nfd("가나") + "/" + nfd("다라") + "/" + nfd("문서.txt"), "1");
        write_text(root + "/" + nfd("가나") + "/plain.txt", "2");
        write_text(root + "/" + nfd("보고서.txt"), "nfd");
        write_text(root + "/보고서.txt", "nfc");
        // Two spellings, marks in and out of order, that both become U+1EAD.
        write_text(root + "/a\u0323\u0302.txt", "ordered");
        // U+0323 has the lower combining class and sorts before U+0302, so normalizing gives both
        // spellings the same order and then the same letter. No entry has that name beforehand:
        // the second clash exists only because of the first rename, which a dry run must remember
        // without making it. The differing contents show which file got the name.
        write_text(root + "/a\u0302\u0323.txt", "out of order");
        test::make_dirs(root + "/repo/.git");
        // Decomposed on purpose: a walk that entered the repository would rename this file and
        // push the expected counts up by one.
        write_text(root + "/repo/" + nfd("저장소 안.txt"), "tracked");
        write_text(root + "/." + nfd("숨김"), "");
        test::make_symlink(nfd("가나"), root + "/" + nfd("링크"));
        write_text(root + "/" + kCp949Hangul + ".txt", "cp949");
    }
    test::TempHome home_;
    test::TempDir dir_;
};

// For each mode the tree is copied twice. The renames listed by the dry run are carried out by
// hand on one copy, the tool converts the other, and the two must end up identical.
TEST_F(ConvertPreviewTest, DryRunShowsExactlyWhatTheConversionDoes) {
    const std::string original = dir_.path() + "/original";
    make_tree(original);
    for (const bool cp949 : {false, true}) {
        SCOPED_TRACE(cp949 ? "--from-cp949" : "UTF-8 names only");
        const std::string previewed = dir_.path() + (cp949 ? "/previewed-cp949" : "/previewed");
        const std::string converted = dir_.path() + (cp949 ? "/converted-cp949" : "/converted");
        copy_tree(original, previewed);
        copy_tree(original, converted);
        const auto before = test::tree_snapshot(previewed);
        // The second round starts with whatever the real conversion of the first round left in the
        // log, so the check compares with the state before the preview and does not expect an
        // empty log.
        const std::string log_before = test::read_text(home_.log_path());
        const bool config_before = test::exists(home_.config_path());

        std::vector<std::string> options = {"--dry-run", "--json"};
        if (cp949) {
            options.push_back("--from-cp949");
        }
        options.push_back(previewed);
        const auto preview = convert(options);
        EXPECT_EQ(preview.exit_code, 1) << "the clashes would fail" << preview.err;
        EXPECT_EQ(test::tree_snapshot(previewed), before) << "the dry run changed the tree";
        EXPECT_EQ(test::read_text(home_.log_path()), log_before) << "the dry run wrote to the log";
        EXPECT_EQ(test::exists(home_.config_path()), config_before) << "the dry run wrote a configuration";

        const nlohmann::json report = nlohmann::json::parse(preview.out);
        // An assertion that ends the test, because the next line takes element 0 of a const array,
        // which is undefined when there is none.
        ASSERT_EQ(report["folders"].size(), 1U);
        const nlohmann::json& folder = report["folders"][0];
        EXPECT_EQ(folder["clashes"].size(), 2U) << folder.dump(2);
        EXPECT_EQ(folder["repositories_skipped"].size(), 1U);
        // The one CP949 name is only counted when the option is off. With the option on it is
        // converted, and nothing is left to count.
        EXPECT_EQ(folder["legacy_names_seen"], cp949 ? 0 : 1);

        // The renames it shows, made by hand on one copy, give what the conversion makes
        // of the other.
        for (const nlohmann::json& rename : folder["renames"]) {
            // The order of the list matters: an inner path is written with its parent's new name,
            // so it exists only after the parent's rename has been made. rename() would silently
            // replace an existing file, so a clash wrongly listed as a rename would show up as a
            // lost entry in the tree comparison.
            ASSERT_EQ(std::rename(path_of(rename, "path").c_str(), path_of(rename, "new_path").c_str()), 0)
                << rename.dump();
        }
        std::vector<std::string> real_options = {converted};
        if (cp949) {
            real_options.insert(real_options.begin(), "--from-cp949");
        }
        const auto real = convert(real_options);
        EXPECT_EQ(real.exit_code, 1) << real.err;
        EXPECT_EQ(test::tree_snapshot(previewed), test::tree_snapshot(converted));
        EXPECT_EQ(folder["completion"], test::split_lines(real.out).back());
        // The four are the folders 가나 and 다라, 문서.txt and one of the two "a" spellings. The fifth
        // is 한글.txt from its CP949 name.
        EXPECT_EQ(folder["converted"], cp949 ? 5 : 4);
    }
}

TEST_F(ConvertPreviewTest, TextPreviewNamesEachRenameAndClashAndWritesNothing) {
    make_tree(dir_.path());
    const auto before = test::tree_snapshot(dir_.path());
    // No folder is named, so the tool works on its current directory, yet the lines below expect
    // full paths.
    const auto result = convert({"-n"}, dir_.path());
    EXPECT_EQ(result.exit_code, 1);
    const std::string root = dir_.path();
    const std::vector<std::string> lines = test::split_lines(result.out);
    // Compares whole lines, so extra text before or after an expected message also fails.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(root + "/" + nfd("가나") + " → " + root + "/가나 (폴더)")) << result.out;
    // The left side already has the parent's new name, as the path will be when the real run
    // reaches this folder.
    EXPECT_TRUE(has(root + "/가나/" + nfd("다라") + " → " + root + "/가나/다라 (폴더)")) << result.out;
    EXPECT_TRUE(
        has(root + "/" + nfd("보고서.txt") + " → " + root + "/보고서.txt: 변환 대상 이름이 이미 존재함"))
        << result.out;
    EXPECT_TRUE(has(root + "/repo: 저장소 폴더는 건너뜀")) << result.out;
    // The summary is the same as for a real run, and the notice that nothing was changed follows
    // it as the last line.
    EXPECT_EQ(lines.end()[-2],
              "NFC 변환 완료: 4개 성공, 2개 실패 (저장소 1개 건너뜀, CP949 이름 1개는 그대로 둠: "
              "--from-cp949로 변환할 수 있습니다)");
    EXPECT_EQ(lines.back(), "미리 보기: 아무것도 바꾸지 않았습니다.");
    EXPECT_EQ(result.out.find("[notification]"), std::string::npos);
    EXPECT_EQ(test::tree_snapshot(dir_.path()), before);
    EXPECT_FALSE(test::exists(home_.config_dir()));
}

// Names from a Windows zip: converted only on request, never over the UTF-8 name that
// is already there, and bytes that are not CP949 at all are left alone.
TEST_F(ConvertPreviewTest, Cp949NamesOnRequest) {
    const std::string root = dir_.path();
    write_text(root + "/" + kCp949Hangul + ".txt", "from windows");
    write_text(root + "/" + kCp949Document + ".hwp", "twin from windows");
    write_text(root + "/문서.hwp", "already here");
    // 0xFF occurs in neither UTF-8 nor CP949, so this name is not part of the "2개" in the summary
    // below.
    write_text(root + "/\xFF\xFE.bin", "not cp949");

    auto result = convert({root});
    EXPECT_EQ(result.exit_code, 0);
    // Names left in CP949 are a hint and not a failure, so the exit code stays 0. The whole output
    // is compared, which rules out any further line.
    EXPECT_EQ(result.out, "NFC 변환 완료: 0개 성공, 0개 실패 (CP949 이름 2개는 그대로 둠: --from-cp949로 "
                          "변환할 수 있습니다)\n");
    EXPECT_TRUE(test::exists(root + "/" + kCp949Hangul + ".txt"));

    result = convert({"-n", "--from-cp949", root});
    EXPECT_EQ(result.exit_code, 1);
    // Only the bytes that are not UTF-8 are escaped. In C7 D1 B1 DB the pair D1 B1 happens to be a
    // valid sequence, the letter ѱ, while C7 and DB lack a continuation byte, hence \xC7ѱ\xDB.
    EXPECT_NE(result.out.find("/\\xC7ѱ\\xDB.txt → " + root + "/한글.txt\n"), std::string::npos) << result.out;
    EXPECT_NE(
        result.out.find("/\\xB9\\xAE\\xBC\\xAD.hwp → " + root + "/문서.hwp: 변환 대상 이름이 이미 존재함\n"),
        std::string::npos)
        << result.out;
    EXPECT_TRUE(test::exists(root + "/" + kCp949Hangul + ".txt"));

    result = convert({"--from-cp949", root});
    EXPECT_EQ(result.exit_code, 1) << "the twin clashes";
    EXPECT_EQ(test::read_text(root + "/한글.txt"), "from windows");
    EXPECT_EQ(test::read_text(root + "/문서.hwp"), "already here");
    EXPECT_EQ(test::read_text(root + "/" + kCp949Document + ".hwp"), "twin from windows");
    EXPECT_EQ(test::read_text(root + "/\xFF\xFE.bin"), "not cp949");
    EXPECT_NE(test::read_text(home_.log_path()).find("\n성공: 1개\n실패: 1개\n"), std::string::npos);
}

// The identity is passed on the command line, so commits work without any git configuration in the
// home folder. The output is stored only when the caller passes a string for it.
int git(const std::string& repo, const std::vector<std::string>& arguments, std::string* out = nullptr) {
    std::vector<std::string> argv = {
        "/usr/bin/git", "-C", repo, "-c", "user.name=T", "-c", "user.email=t@example.com"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = test::run_process(argv);
    if (out) {
        *out = result.out;
    }
    return result.exit_code;
}

// A clone with decomposed paths and a decomposed branch inside a converted tree: git
// sees nothing changed and every branch still resolves; the tree around it is converted.
TEST_F(ConvertPreviewTest, RepositoryInsideTheTreeIsLeftAlone) {
    const std::string root = dir_.path();
    const std::string repo = root + "/" + nfd("프로젝트");
    test::make_dirs(repo + "/" + nfd("자료"));
    // Naming the branch keeps the later check of refs/heads/main independent of the default set
    // for git.
    ASSERT_EQ(git(repo, {"init", "-q", "-b", "main"}), 0);
    write_text(repo + "/" + nfd("자료") + "/" + nfd("보고서.txt"), "tracked");
    write_text(repo + "/" + nfd("메모.txt"), "tracked too");
    ASSERT_EQ(git(repo, {"add", "-A"}), 0);
    ASSERT_EQ(git(repo, {"commit", "-q", "-m", "first"}), 0);
    ASSERT_EQ(git(repo, {"branch", nfd("기능")}), 0);
    const std::string linked = root + "/linked";
    // A linked work tree has a .git file in place of a directory. It lies inside the converted
    // folder, so the run must count two repositories.
    ASSERT_EQ(git(repo, {"worktree", "add", "-q", linked, "-b", nfd("작업")}), 0);
    write_text(root + "/" + nfd("바깥.txt"), "outside");

    const auto result = convert({root});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(test::split_lines(result.out).back(), "NFC 변환 완료: 1개 성공, 0개 실패 (저장소 2개 건너뜀)");
    std::string status;
    EXPECT_EQ(git(repo, {"status", "--porcelain"}, &status), 0);
    // Porcelain output is empty for an unchanged tree. A renamed tracked file would appear as one
    // deleted and one untracked path.
    EXPECT_EQ(status, "");
    EXPECT_EQ(git(linked, {"status", "--porcelain"}, &status), 0);
    EXPECT_EQ(status, "");
    for (const std::string& branch : {std::string("main"), nfd("기능"), nfd("작업")}) {
        EXPECT_EQ(git(repo, {"rev-parse", "--verify", "-q", "refs/heads/" + branch}), 0) << branch;
    }
    EXPECT_TRUE(test::exists(root + "/바깥.txt"));
    // The .git file of the linked tree records the path of this repository, so renaming the folder
    // would cut the linked tree off.
    EXPECT_TRUE(test::exists(repo)) << "the work tree keeps its own name";
    EXPECT_NE(test::read_text(home_.log_path()).find("\n실패: 0개\n건너뜀: 저장소 2개\n변환된 파일: "),
              std::string::npos)
        << test::read_text(home_.log_path());
}

} // namespace
} // namespace sorvane::converter
