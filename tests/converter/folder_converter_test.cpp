// The folder converter against trees: which entries it renames, which lines it
// reports, and what it leaves alone.
#include "converter/conversion_log.h"
#include "converter/folder_converter.h"
#include "tests/converter/tree_snapshot.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::converter {
namespace {

using test::nfc;
using test::nfd;
using test::tree_snapshot;
using test::write_text;

// Ends in a space because each expected failure line continues with the taken name in brackets, as
// in "(보고서.txt)".
const std::string kTaken = "변환 대상 이름이 이미 존재함 ";

// Directory listings come in no fixed order, so the tests that do not care about order sort both
// sides before comparing.
std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// One row of the table: how to build a tree, the lines the conversion must report for it, and the
// names and contents that must be there afterwards.
struct TreeCase {
    const char* name;
    std::function<void(const std::string& root)> build;
    std::vector<std::string> converted; // in any order
    std::vector<std::string> failed;
    // In the notation of tree_snapshot: "name/" is a directory, "name=content" a file and "name ->
    // target" a link. Paths are relative to the root of the case.
    std::vector<std::string> tree_after;
};

// The path of the outside folder is captured by value in the one case that links to it, because
// the lambdas are called after this function has returned.
std::vector<TreeCase> tree_cases(const std::string& outside) {
    return {
        {"nfd directory with nfd contents",
         [](const std::string& root) {
             // All four names are decomposed. The expected lines carry bare names and not paths,
             // and "(폴더)" marks the directories.
             test::make_dirs(root + "/" + nfd("가나") + "/" + nfd("하위"));
             write_text(root + "/" + nfd("가나") + "/" + nfd("문서.txt"), "a");
             write_text(root + "/" + nfd("가나") + "/" + nfd("하위") + "/" + nfd("사진.jpg"), "b");
         },
         {nfd("가나") + " → 가나 (폴더)", nfd("문서.txt") + " → 문서.txt", nfd("하위") + " → 하위 (폴더)",
          nfd("사진.jpg") + " → 사진.jpg"},
         {},
         {"가나/", "가나/문서.txt=a", "가나/하위/", "가나/하위/사진.jpg=b"}},

        {"file whose nfc name is taken",
         [](const std::string& root) {
             write_text(root + "/" + nfd("보고서.txt"), "decomposed");
             write_text(root + "/보고서.txt", "composed");
         },
         {},
         {nfd("보고서.txt") + ": " + kTaken + "(보고서.txt)"},
         {nfd("보고서.txt") + "=decomposed", "보고서.txt=composed"}},

        {"directory whose nfc name is taken is not entered",
         [](const std::string& root) {
             test::make_dirs(root + "/" + nfd("사진"));
             // Could be renamed on its own, but it must neither change nor be reported: a
             // directory that fails to get its name is not entered. The expected tree keeps it
             // decomposed.
             write_text(root + "/" + nfd("사진") + "/" + nfd("여름.jpg"), "x");
             test::make_dirs(root + "/사진");
             write_text(root + "/사진/other.txt", "y");
         },
         {},
         {nfd("사진") + " (폴더): " + kTaken + "(사진)"},
         {nfd("사진") + "/", nfd("사진") + "/" + nfd("여름.jpg") + "=x", "사진/", "사진/other.txt=y"}},

        {"empty directory under the nfc name is never replaced",
         [](const std::string& root) {
             test::make_dirs(root + "/" + nfd("자료"));
             write_text(root + "/" + nfd("자료") + "/keep.txt", "k");
             // POSIX rename() silently replaces an empty directory with another directory. The
             // converter therefore can't rely on a plain rename() failing here, and a lost target
             // would be missing from the expected tree.
             test::make_dirs(root + "/자료");
         },
         {},
         {nfd("자료") + " (폴더): " + kTaken + "(자료)"},
         {nfd("자료") + "/", nfd("자료") + "/keep.txt=k", "자료/"}},

        {"dangling link under the nfc name is never replaced",
         [](const std::string& root) {
             write_text(root + "/" + nfd("메모.txt"), "m");
             // A check that follows links would find nothing under this name, and rename() would
             // then replace the link. The entry itself has to count as taken, wherever it points.
             test::make_symlink("nowhere", root + "/메모.txt");
         },
         {},
         {nfd("메모.txt") + ": " + kTaken + "(메모.txt)"},
         {nfd("메모.txt") + "=m", "메모.txt -> nowhere"}},

        {"hidden directory is not entered",
         [](const std::string& root) {
             test::make_dirs(root + "/.cache");
             write_text(root + "/.cache/" + nfd("캐시.txt"), "c");
             // A hidden file keeps its decomposed name and gives no line, neither converted nor
             // failed.
             write_text(root + "/." + nfd("숨김"), "h");
         },
         {},
         {},
         {".cache/", ".cache/" + nfd("캐시.txt") + "=c", "." + nfd("숨김") + "=h"}},

        {"symbolic links are neither renamed nor followed",
         [outside](const std::string& root) {
             write_text(root + "/target.txt", "t");
             test::make_symlink("target.txt", root + "/" + nfd("링크파일"));
             // Leads to the folder that holds a decomposed file of its own. Following the link
             // would rename that file, which the test checks after all cases have run.
             test::make_symlink(outside, root + "/" + nfd("링크폴더"));
             test::make_symlink("missing", root + "/" + nfd("끊긴링크"));
         },
         {},
         {},
         {"target.txt=t", nfd("끊긴링크") + " -> missing", nfd("링크파일") + " -> target.txt",
          nfd("링크폴더") + " -> " + outside}},

        {"application bundles are skipped, files named .app are not",
         [](const std::string& root) {
             test::make_dirs(root + "/" + nfd("앱.app"));
             write_text(root + "/" + nfd("앱.app") + "/" + nfd("내용.txt"), "i");
             write_text(root + "/" + nfd("문서.app"), "f");
             // The suffix is compared with its case: a directory ending in ".APP" is an ordinary
             // folder and is renamed, while ".app" directories are neither renamed nor entered.
             test::make_dirs(root + "/" + nfd("대문자.APP"));
         },
         {nfd("문서.app") + " → 문서.app", nfd("대문자.APP") + " → 대문자.APP (폴더)"},
         {},
         {"대문자.APP/", "문서.app=f", nfd("앱.app") + "/", nfd("앱.app") + "/" + nfd("내용.txt") + "=i"}},

        {"python, office lock, log and temporary names",
         [](const std::string& root) {
             // The first three are left alone, by the endings .py and .pyc and by the prefix "~$".
             // The log and temporary files are converted like any other.
             for (const char* name : {"문서.py", "모듈.pyc", "~$문서.xlsx", "로그.log", "임시.tmp"}) {
                 write_text(root + "/" + nfd(name), "n");
             }
             test::make_dirs(root + "/" + nfd("~$폴더"));
             write_text(root + "/" + nfd("~$폴더") + "/" + nfd("안.txt"), "n");
             // The same name rules hold for directories: one that ends in .py or starts with "~$"
             // keeps its name, and the decomposed file inside it stays as it is.
             test::make_dirs(root + "/" + nfd("패키지.py"));
             write_text(root + "/" + nfd("패키지.py") + "/" + nfd("안.txt"), "n");
         },
         {nfd("로그.log") + " → 로그.log", nfd("임시.tmp") + " → 임시.tmp"},
         {},
         {"로그.log=n", "임시.tmp=n", nfd("문서.py") + "=n", nfd("모듈.pyc") + "=n",
          nfd("~$문서.xlsx") + "=n", nfd("~$폴더") + "/", nfd("~$폴더") + "/" + nfd("안.txt") + "=n",
          nfd("패키지.py") + "/", nfd("패키지.py") + "/" + nfd("안.txt") + "=n"}},

        {"names that are not utf-8 are left alone, their contents are not",
         [](const std::string& root) {
             // One bad byte is enough: the rest of the name is decomposed but valid, and still no
             // part of it is normalized.
             write_text(root + "/\xff" + nfd("가"), "raw");
             test::make_dirs(root + "/\xfe\xfd");
             // The directory above has an unreadable name and keeps it, yet the walk goes in and
             // renames this file.
             write_text(root + "/\xfe\xfd/" + nfd("안.txt"), "in");
         },
         {nfd("안.txt") + " → 안.txt"},
         {},
         {"\xfe\xfd/", "\xfe\xfd/안.txt=in", "\xff" + nfd("가") + "=raw"}},

        {"any decomposed name, not only hangul",
         [](const std::string& root) { write_text(root + "/" + nfd("café.txt"), "c"); },
         {nfd("café.txt") + " → café.txt"},
         {},
         {"café.txt=c"}},

        {"work trees of every kind are left alone, their own names included",
         [](const std::string& root) {
             // An empty metadata directory is enough to mark a work tree. Each tree has the marker
             // in its own name too, which keeps the four apart, and that decomposed name must also
             // survive.
             for (const char* metadata : {".git", ".hg", ".svn", "_darcs"}) {
                 const std::string tree = root + "/" + nfd("저장소") + metadata;
                 test::make_dirs(tree + "/" + metadata);
                 write_text(tree + "/" + nfd("자료.txt"), "r");
             }
             const std::string linked = root + "/" + nfd("연결");
             test::make_dirs(linked);
             // A .git file that begins with "gitdir:" marks a linked work tree, even though the
             // place it names does not exist here.
             write_text(linked + "/.git", "gitdir: /elsewhere/.git/worktrees/x\n");
             write_text(linked + "/" + nfd("자료.txt"), "l");
             const std::string plain = root + "/" + nfd("보통");
             test::make_dirs(plain);
             // The counterpart: a .git file with other content does not protect its folder, so
             // both the folder and 자료.txt are converted. These two are the only lines of this
             // case.
             write_text(plain + "/.git", "not a link to a repository");
             write_text(plain + "/" + nfd("자료.txt"), "p");
         },
         {nfd("보통") + " → 보통 (폴더)", nfd("자료.txt") + " → 자료.txt"},
         {},
         {nfd("저장소") + ".git/", nfd("저장소") + ".git/.git/",
          nfd("저장소") + ".git/" + nfd("자료.txt") + "=r", nfd("저장소") + ".hg/",
          nfd("저장소") + ".hg/.hg/", nfd("저장소") + ".hg/" + nfd("자료.txt") + "=r",
          nfd("저장소") + ".svn/", nfd("저장소") + ".svn/.svn/",
          nfd("저장소") + ".svn/" + nfd("자료.txt") + "=r", nfd("저장소") + "_darcs/",
          nfd("저장소") + "_darcs/_darcs/", nfd("저장소") + "_darcs/" + nfd("자료.txt") + "=r",
          nfd("연결") + "/", nfd("연결") + "/.git=gitdir: /elsewhere/.git/worktrees/x\n",
          nfd("연결") + "/" + nfd("자료.txt") + "=l", "보통/", "보통/.git=not a link to a repository",
          "보통/자료.txt=p"}},

        {"empty folders and nfc names give nothing",
         [](const std::string& root) {
             // Nothing here needs a new name, so both lists stay empty; an entry that was merely
             // visited must not be reported.
             test::make_dirs(root + "/empty");
             write_text(root + "/문서.txt", "d");
         },
         {},
         {},
         {"empty/", "문서.txt=d"}},
    };
}

// Runs the work on a thread with the given stack size, which std::thread offers no way to set. It
// joins before returning, so the work may capture the caller's locals by reference and the caller
// can read the results at once.
void run_with_stack(size_t stack_size, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread;
    // pthread_create passes a single void pointer, so the work travels as a heap copy that the new
    // thread owns.
    auto* task = new std::function<void()>(work);
    ASSERT_EQ(::pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      // Takes over the copy first, so it is freed when the thread function ends.
                      std::unique_ptr<std::function<void()>> job(
                          static_cast<std::function<void()>*>(argument));
                      (*job)();
                      return nullptr;
                  },
                  task),
              0);
    ::pthread_join(thread, nullptr);
    ::pthread_attr_destroy(&attributes);
}

class FolderConverterTest : public ::testing::Test {
protected:
    // Builds each tree case in a folder of its own (a file outside every tree, which no
    // case may touch, beside them) and hands it to `check`.
    void for_each_tree_case(const std::function<void(const TreeCase&, const std::string& root)>& check) {
        // Bait for the case that links to this folder: it is decomposed, so a walk that followed
        // the link would rename it.
        write_text(outside_.path() + "/" + nfd("밖.txt"), "o");
        const auto cases = tree_cases(outside_.path());
        for (size_t i = 0; i < cases.size(); ++i) {
            const TreeCase& c = cases[i];
            SCOPED_TRACE(c.name);
            // Numbered folders keep the cases apart and keep their descriptions, with spaces and
            // commas, out of the paths.
            const std::string root = dir_.path() + "/" + std::to_string(i);
            test::make_dirs(root);
            c.build(root);
            check(c, root);
        }
    }

    test::TempHome home_;
    test::TempDir dir_;
    test::TempDir outside_;
};

TEST_F(FolderConverterTest, TreesGiveTheirLinesAndNames) {
    for_each_tree_case([](const TreeCase& c, const std::string& root) {
        const RunResult result = convert_to_nfc(root);
        EXPECT_EQ(sorted(result.converted_files.to_vector()), sorted(c.converted));
        EXPECT_EQ(sorted(result.failed_files.to_vector()), sorted(c.failed));
        EXPECT_EQ(tree_snapshot(root), sorted(c.tree_after));
    });
    // Checked once after all the cases: the file outside still has its decomposed name and is
    // still the only entry.
    EXPECT_EQ(tree_snapshot(outside_.path()), std::vector<std::string>{nfd("밖.txt") + "=o"});
    // Clashes are returned in the result and not logged by convert_to_nfc itself, so a log file
    // here would mean an unexpected error in one of the trees.
    EXPECT_FALSE(test::exists(home_.log_path())) << "no case should write to the log";
}

// A dry run walks each tree as the conversion does and gives the same lines, without
// changing anything; the conversion after it still finds everything to do.
TEST_F(FolderConverterTest, DryRunGivesTheLinesOfTheConversionAndChangesNothing) {
    for_each_tree_case([](const TreeCase&, const std::string& root) {
        const auto before = tree_snapshot(root);
        // The preview has to come first, since the real run leaves nothing to convert. The
        // snapshot after it proves that the run below starts from the same tree.
        const RunResult preview = convert_to_nfc(root, {.dry_run = true});
        EXPECT_EQ(tree_snapshot(root), before);
        const RunResult result = convert_to_nfc(root);
        // Not sorted, unlike the test above: the preview has to give the lines in the same order
        // as the conversion.
        EXPECT_EQ(preview.converted_files.to_vector(), result.converted_files.to_vector());
        EXPECT_EQ(preview.failed_files.to_vector(), result.failed_files.to_vector());
        EXPECT_EQ(preview.repositories_skipped, result.repositories_skipped);
    });
}

// The folder given is a work tree itself: nothing in it is touched, and the run says so.
TEST_F(FolderConverterTest, AWorkTreeGivenIsLeftAloneAndCounted) {
    test::make_dirs(dir_.path() + "/.git");
    write_text(dir_.path() + "/" + nfd("자료.txt"), "");
    std::vector<ConversionEvent::Kind> events;
    const RunResult result = convert_to_nfc(
        dir_.path(), {.on_event = [&](const ConversionEvent& e) { events.push_back(e.kind); }});
    EXPECT_TRUE(result.converted_files.empty());
    // The given folder counts as a skipped repository just like one found during a walk.
    EXPECT_EQ(result.repositories_skipped, 1U);
    // A skipped repository alone makes a run eventful, although nothing was converted and nothing
    // failed.
    EXPECT_TRUE(result.has_events());
    EXPECT_EQ(events, std::vector<ConversionEvent::Kind>{ConversionEvent::Kind::RepositorySkipped});
    EXPECT_TRUE(test::exists(dir_.path() + "/" + nfd("자료.txt")));
}

// Lines of a subtree directly follow its directory's line, whatever order the
// file system lists siblings in.
TEST_F(FolderConverterTest, DirectoryLineComesFirstAndItsSubtreeStaysTogether) {
    // The tree holds 가 with 나, 하나 and 둘, where 나 holds 셋; then 다 with 넷; and 다섯 on its own. All
    // eight names are decomposed, so each one gives a line.
    const std::string root = dir_.path();
    const std::string a = root + "/" + nfd("가");
    test::make_dirs(a + "/" + nfd("나"));
    write_text(a + "/" + nfd("하나"), "");
    write_text(a + "/" + nfd("둘"), "");
    write_text(a + "/" + nfd("나") + "/" + nfd("셋"), "");
    test::make_dirs(root + "/" + nfd("다"));
    write_text(root + "/" + nfd("다") + "/" + nfd("넷"), "");
    write_text(root + "/" + nfd("다섯"), "");

    const auto lines = convert_to_nfc(root).converted_files.to_vector();
    ASSERT_EQ(lines.size(), 8u);
    // Position of a line in the result, or the number of lines when it is missing, which the last
    // check of this test relies on.
    const auto at = [&](const std::string& line) {
        return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    };
    const size_t ga = at(nfd("가") + " → 가 (폴더)");
    const size_t na = at(nfd("나") + " → 나 (폴더)");
    const size_t da = at(nfd("다") + " → 다 (폴더)");
    // 가's subtree: its line, then exactly its four descendants' lines.
    std::vector<size_t> subtree = {at(nfd("하나") + " → 하나"), at(nfd("둘") + " → 둘"), na,
                                   at(nfd("셋") + " → 셋")};
    for (size_t i : subtree) {
        EXPECT_GT(i, ga);
        // 가 has four descendants, so with its own line at position 0 theirs must fill positions 1
        // to 4 in whatever order the siblings are listed. A line from 다 or 다섯 in between would
        // push one of them out of that range.
        EXPECT_LE(i, ga + 4);
    }
    // 셋 is the only entry in 나, so its line must come right after. This fails if the walk finishes
    // the siblings before it goes down.
    EXPECT_EQ(at(nfd("셋") + " → 셋"), na + 1);
    EXPECT_EQ(at(nfd("넷") + " → 넷"), da + 1);
    EXPECT_LT(at(nfd("다섯") + " → 다섯"), lines.size());
}

// "보고서.hwp" and the folder "한글" as Korean Windows writes them (CP949).
TEST_F(FolderConverterTest, LegacyNamesAreRenamedOnlyWhenAskedAndNeverOverAnotherEntry) {
    const std::string report = "\xba\xb8\xb0\xed\xbc\xad.hwp";
    const std::string folder = "\xc7\xd1\xb1\xdb";
    const std::string not_cp949 = "\xff\xfe.bin";
    // Builds the same tree twice, once for the run without the option and once for the run with
    // it. The report file exists in both the folder and the root, but only the one in the root has
    // a UTF-8 twin.
    const auto build = [&](const std::string& root) {
        test::make_dirs(root + "/" + folder);
        write_text(root + "/" + folder + "/" + report, "r");
        write_text(root + "/" + not_cp949, "x");
        write_text(root + "/" + report, "legacy");
        write_text(root + "/보고서.hwp", "utf-8"); // already there: a clash
    };
    const std::string plain = dir_.path() + "/plain";
    test::make_dirs(plain);
    build(plain);
    const auto before = tree_snapshot(plain);
    const RunResult untouched = convert_to_nfc(plain);
    EXPECT_TRUE(untouched.converted_files.to_vector().empty());
    EXPECT_TRUE(untouched.failed_files.to_vector().empty());
    // The folder, the report inside it and the report in the root. The folder is entered although
    // it keeps its name, and the name that is not CP949 is not counted.
    EXPECT_EQ(untouched.legacy_names_seen, 3u);
    EXPECT_EQ(tree_snapshot(plain), before);

    const std::string asked = dir_.path() + "/asked";
    test::make_dirs(asked);
    build(asked);
    const RunResult result = convert_to_nfc(asked, {.from_cp949 = true});
    // Only the report inside the folder is converted. The one in the root has the same bytes but
    // meets the existing file and is listed as failed.
    EXPECT_EQ(sorted(result.converted_files.to_vector()),
              sorted({folder + " → 한글 (폴더)", report + " → 보고서.hwp"}));
    EXPECT_EQ(result.failed_files.to_vector(),
              std::vector<std::string>{report + ": " + kTaken + "(보고서.hwp)"});
    // Counts only the names left as they were for want of the option. With it each such name is
    // either converted or failed, so none remain.
    EXPECT_EQ(result.legacy_names_seen, 0u);
    EXPECT_EQ(tree_snapshot(asked), sorted({"보고서.hwp=utf-8", report + "=legacy", not_cp949 + "=x", "한글/",
                                            "한글/보고서.hwp=r"}));
}

TEST_F(FolderConverterTest, TargetThatIsAFileLogsOneLineAndGivesNothing) {
    // The name is decomposed, so the final check also shows that a file given as the target is not
    // renamed itself.
    const std::string file = dir_.path() + "/" + nfd("문서.txt");
    write_text(file, "x");
    const RunResult result = convert_to_nfc(file);
    EXPECT_TRUE(result.converted_files.empty());
    EXPECT_TRUE(result.failed_files.empty());
    // Not being a directory ends in one log line and an empty result, not in an exception for the
    // caller.
    EXPECT_EQ(
        test::log_messages(test::read_text(home_.log_path())),
        std::vector<std::string>{"디렉토리 처리 중 오류 발생: [Errno 20] Not a directory: '" + file + "'"});
    EXPECT_TRUE(test::exists(file));
}

TEST_F(FolderConverterTest, MissingTargetGivesNothingAndLogsNothing) {
    // Unlike a file given as the target, a path that does not exist is passed over silently,
    // without even creating the log.
    const RunResult result = convert_to_nfc(dir_.path() + "/missing");
    EXPECT_TRUE(result.converted_files.empty());
    EXPECT_TRUE(result.failed_files.empty());
    EXPECT_FALSE(test::exists(home_.log_path()));
}

TEST_F(FolderConverterTest, ListsAndVisitedSetAreSharedAcrossCalls) {
    const std::string root = dir_.path() + "/tree";
    test::make_dirs(root + "/sub");
    write_text(root + "/sub/" + nfd("하나"), "");
    write_text(root + "/" + nfd("둘"), "");
    const std::string alias = dir_.path() + "/alias"; // a second route to sub
    test::make_symlink(root + "/sub", alias);

    RunResult result;
    // Already in the list before the first call and expected to stay in front, because the calls
    // append to the result they are given and do not clear it.
    result.converted_files.push_back("earlier");
    VisitedDirectories visited;
    // A link given as the target is followed, unlike links met during a walk. This visits sub by
    // another path and records it as visited.
    convert_to_nfc(alias, result, visited);
    write_text(root + "/sub/" + nfd("셋"), ""); // a second walk of sub would rename it
    // Reaches the same directory under its real path. It must be recognized as visited whatever
    // route led there, so only 둘 is added.
    convert_to_nfc(root, result, visited);

    EXPECT_EQ(result.converted_files.to_vector(),
              (std::vector<std::string>{"earlier", nfd("하나") + " → 하나", nfd("둘") + " → 둘"}));
    EXPECT_TRUE(test::entry_exists(root + "/sub/" + nfd("셋")));
}

// A caller that has already cancelled gets an untouched tree and a result that says
// the run was cut short; without a stop the same tree is converted to its end.
TEST_F(FolderConverterTest, StopRequestedEndsTheWalkBeforeTheNextEntry) {
    test::make_dirs(dir_.path() + "/" + nfd("가나"));
    write_text(dir_.path() + "/" + nfd("가나") + "/" + nfd("문서.txt"), "");
    const std::atomic<bool> stopped{true};
    // The converter reads the flag through a pointer, so the flag must live as long as the call.
    // It is set from the start, so not even the first entry is renamed.
    RunResult result = convert_to_nfc(dir_.path(), {.stop = &stopped});
    EXPECT_TRUE(result.interrupted);
    EXPECT_TRUE(result.converted_files.empty());
    EXPECT_EQ(tree_snapshot(dir_.path()),
              (std::vector<std::string>{nfd("가나") + "/", nfd("가나/문서.txt") + "="}));

    const std::atomic<bool> running{false};
    result = convert_to_nfc(dir_.path(), {.stop = &running});
    EXPECT_FALSE(result.interrupted);
    // The folder and the file inside it: the stopped run left all the work for this one.
    EXPECT_EQ(result.converted_files.size(), 2u);
}

// Progress follows the run and a stop set from inside it (as another thread would)
// ends the walk at the next entry: the renames made stay made and match the result.
TEST_F(FolderConverterTest, ProgressIsReportedAndAStopMidRunKeepsTheRenames) {
    for (int i = 0; i < 10; ++i) {
        write_text(dir_.path() + "/" + nfd("파일") + std::to_string(i), "");
    }
    std::atomic<bool> stop{false};
    std::vector<ConversionProgress> seen;
    ConversionOptions options;
    options.stop = &stop;
    // A zero interval switches the throttling off, so the callback sees every count and can stop
    // at exactly four.
    options.progress_interval = std::chrono::milliseconds(0);
    options.progress = [&](const ConversionProgress& progress) {
        seen.push_back(progress);
        // The fourth entry is still renamed and the walk ends before the fifth. The flag is
        // assigned at each report, so a walk that went on would clear it again at the next count
        // and fail the check for an interrupted run.
        stop = progress.examined == 4;
    };
    const RunResult result = convert_to_nfc(dir_.path(), options);

    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(result.converted_files.size(), 4u);
    size_t on_disk = 0;
    for (const std::string& name : test::list_names(dir_.path())) {
        // Composed names can come only from the conversion, since all ten files were created
        // decomposed. The count on disk must agree with the list in the result.
        on_disk += name == nfc(name) ? 1 : 0;
    }
    EXPECT_EQ(on_disk, 4u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().examined, 1u);
    // The last report comes after the walk has ended and already includes the fourth rename.
    EXPECT_EQ(seen.back().renamed, 4u);
    EXPECT_EQ(seen.back().failed, 0u);
    EXPECT_EQ(seen.back().folder, dir_.path());

    // Throttled by time: a quick run reports its first entry and its end only.
    seen.clear();
    // A null pointer means the run cannot be stopped. The flag is still true from the first run
    // and would otherwise end this one at once.
    options.stop = nullptr;
    options.progress_interval = std::chrono::hours(1);
    convert_to_nfc(dir_.path(), options);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen.back().examined, 10u);
    // All ten entries are examined again, but four are composed already, which leaves 10 - 4 = 6
    // to rename.
    EXPECT_EQ(seen.back().renamed, 6u);
}

TEST_F(FolderConverterTest, UnwritableLogEndsTheConversionWithItsError) {
    test::make_dirs(home_.log_path()); // a directory where the log should be
    // A plain file as the target makes the converter write a log line, which is the simplest way
    // to reach the log that cannot be opened.
    const std::string file = dir_.path() + "/file";
    write_text(file, "");
    try {
        convert_to_nfc(file);
        FAIL() << "expected LogWriteError";
    } catch (const LogWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "[Errno 21] Is a directory: '" + home_.log_path() + "'");
    }
}

// Deeper than the directories a process may hold open, with paths many times the
// platform's limit; the walk keeps its own stack, so depth costs no call stack.
TEST_F(FolderConverterTest, VeryDeepTreeIsConvertedCompletely) {
    // Each level adds 13 bytes to the path, two decomposed syllables of 6 bytes and a slash, so
    // the deepest path is about 39,000 bytes long. Linux accepts 4,096 in one call.
    constexpr int kDepth = 3000;
    // Memory-backed when possible: thousands of nested directories are slow on disk.
    std::string root = "/dev/shm/sorvane-deep-XXXXXX";
    // mkdtemp() fills in the X characters in place, so it needs the writable buffer. Where
    // /dev/shm is missing or not writable, the test's own folder is used.
    if (::mkdtemp(root.data()) == nullptr) {
        root = dir_.path() + "/deep";
        test::make_dirs(root);
    }
    const std::string level = nfd("가나");
    {
        // The tree is built one level at a time, relative to an open directory, because no call
        // could take the full path.
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < kDepth; ++i) {
            ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
            const int child = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            // The parent is closed as soon as the child is open, so no more than two of these
            // descriptors are open at a time.
            fd = child;
        }
        ::close(::openat(fd, nfd("끝.txt").c_str(), O_WRONLY | O_CREAT, 0644));
        ::close(fd);
    }

    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // Lowers only the soft limit, so the saved value can be restored without privileges. With at
    // most 256 descriptors, a walk that kept each of the 3000 levels open would run out.
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &low);
    // On a thread with a small stack, where a walk that recursed per level would overflow.
    RunResult result;
    // 256 KiB over 3000 levels leaves about 87 bytes per level, too little for the frames of a
    // recursive walk.
    run_with_stack(256 * 1024, [&] { result = convert_to_nfc(root); });
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // One line per folder and one for the file at the bottom. The descriptor limit is restored
    // before this point, because a failed assertion leaves the test at once.
    ASSERT_EQ(result.converted_files.size(), static_cast<size_t>(kDepth) + 1);
    // The outermost folder comes first and the deepest file last, the same order of parent before
    // contents as in a shallow tree.
    EXPECT_EQ(result.converted_files.front(), level + " → 가나 (폴더)");
    EXPECT_EQ(result.converted_files.back(), nfd("끝.txt") + " → 끝.txt");
    EXPECT_TRUE(result.failed_files.empty());

    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < kDepth && fd >= 0; ++i) {
        // Goes down by the composed name only, so a level that kept its old name makes openat()
        // return -1. That ends the loop and fails the assertion after it.
        const int child = ::openat(fd, "가나", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = child;
    }
    ASSERT_GE(fd, 0);
    struct stat st {};
    EXPECT_EQ(::fstatat(fd, "끝.txt", &st, 0), 0);
    ::close(fd);
    // GNU rm walks relative to open directories; a path-based removal would fail here.
    EXPECT_EQ(test::run_process({"/bin/rm", "-rf", root}).exit_code, 0);
}

} // namespace
} // namespace sorvane::converter
