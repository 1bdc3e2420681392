// The rules behind adding a folder, without a window: the access warm-up walk and the
// count of names that are not NFC yet (both leave bundles, links and version-control
// work trees alone).
#include "app/scan/folder_walk.h"
#include "tests/app/support/access_rights.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::nfc;
using test::nfd;
using test::write_text;

class FolderWalkTest : public testing::Test {
protected:
    std::string make(const std::string& relative) { return home_.make_dir("W/" + relative); }
    void file(const std::string& relative) { write_text(home_.path() + "/W/" + relative, "x"); }
    std::string root() const { return home_.path() + "/W"; }
    std::vector<std::string> found_names() {
        std::vector<std::string> names;
        for (const std::string& path : find_non_nfc_entries(root())) {
            names.push_back(path.substr(root().size() + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TempHome home_;
};

TEST_F(FolderWalkTest, CountsNamesThatAreNotNfcOutsideBundlesAndLinks) {
    make(nfd("문서"));
    file(nfd("문서") + "/" + nfd("보고서.txt"));
    file(nfc("이미 조합.txt"));
    file(nfd("café.txt"));           // not Hangul, still not NFC
    file(nfd("한") + "글 부분.txt"); // partly decomposed
    file("." + nfd("숨김.txt"));     // hidden file: left out
    file("~$" + nfd("엑셀.xlsx"));   // Office lock file: left out
    file(".DS_Store");
    make("." + nfd("숨김폴더")); // hidden folder: not counted, still entered
    file("." + nfd("숨김폴더") + "/" + nfd("안쪽.txt"));
    make("Tool.app/" + nfd("내부")); // bundle: neither counted nor entered
    make(nfd("번들.app"));
    make(nfd("대상"));
    file(nfd("대상") + "/" + nfd("링크 너머.txt"));
    std::filesystem::create_directory_symlink(root() + "/" + nfd("대상"), root() + "/" + nfd("링크"));
    file(std::string("bad-\xff-") + nfd("이름")); // not UTF-8: never counted

    const std::vector<std::string> expected = [&] {
        std::vector<std::string> names = {nfd("문서"),
                                          nfd("문서") + "/" + nfd("보고서.txt"),
                                          nfd("café.txt"),
                                          nfd("한") + "글 부분.txt",
                                          "." + nfd("숨김폴더") + "/" + nfd("안쪽.txt"),
                                          nfd("대상"),
                                          nfd("대상") + "/" + nfd("링크 너머.txt"),
                                          nfd("링크")};
        std::sort(names.begin(), names.end());
        return names;
    }();
    EXPECT_EQ(found_names(), expected);
    // The count follows the same rule; a stop asked before the walk ends it without one.
    std::atomic<bool> stop{false};
    EXPECT_EQ(count_non_nfc_entries(root(), stop), expected.size());
    stop = true;
    EXPECT_EQ(count_non_nfc_entries(root(), stop), std::nullopt);
}

TEST_F(FolderWalkTest, WorkTreesAreNeitherCountedNorEntered) {
    make(nfd("저장소") + "/.git/refs/heads"); // the work tree's own name is left alone too
    file(nfd("밖.txt"));
    file(nfd("저장소") + "/" + nfd("추적됨.txt"));
    file(nfd("저장소") + "/.git/refs/heads/" + nfd("가지"));
    make("hg/.hg");
    file("hg/" + nfd("기록.txt"));
    make("linked");
    write_text(root() + "/linked/.git", "gitdir: /elsewhere/.git/worktrees/linked\n");
    file("linked/" + nfd("작업.txt"));
    make("notes");
    write_text(root() + "/notes/.git", "not a repository\n"); // an ordinary file named .git
    file("notes/" + nfd("메모.txt"));

    const std::vector<std::string> expected = {"notes/" + nfd("메모.txt"), nfd("밖.txt")}; // sorted
    EXPECT_EQ(found_names(), expected);
    std::atomic<bool> stop{false};
    EXPECT_EQ(count_non_nfc_entries(root(), stop), expected.size());
    // A work tree given as the root is not walked either.
    EXPECT_TRUE(find_non_nfc_entries(root() + "/" + nfd("저장소")).empty());
}

TEST_F(FolderWalkTest, MissingFolderAndDeepTreesNeverFail) {
    EXPECT_TRUE(find_non_nfc_entries(home_.path() + "/nowhere").empty());
    EXPECT_EQ(warm_up_folder_access(home_.path() + "/nowhere", 5s), WarmUpEnd::Completed);

    std::string relative;
    for (int level = 0; level < 250; ++level) {
        relative += (level ? "/" : "") + std::string(1, 'd');
    }
    make(relative);
    file(relative + "/" + nfd("바닥.txt"));
    EXPECT_EQ(found_names(), std::vector<std::string>{relative + "/" + nfd("바닥.txt")});
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::Completed);
}

TEST_F(FolderWalkTest, WarmUpStopsAtTheTimeLimitAfterTheTopFolder) {
    make("a/b");
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::Completed);
    EXPECT_EQ(warm_up_folder_access(root(), -1ms), WarmUpEnd::TimeLimit);
}

TEST_F(FolderWalkTest, WarmUpReportsARefusedFolderButNotOneItNeverEnters) {
    const std::string locked = make("sub/locked");
    const std::string in_bundle = make("Tool.app/locked");
    const std::string in_repository = make("repo/locked");
    make("repo/.git");
    const std::string elsewhere = home_.make_dir("elsewhere/locked");
    std::filesystem::create_directory_symlink(home_.path() + "/elsewhere", root() + "/link");
    for (const std::string& folder : {in_bundle, in_repository, elsewhere}) {
        ::chmod(folder.c_str(), 0);
    }
    test::PermissionBitsEnforced enforced;
    if (!test::PermissionBitsEnforced::denies_listing(in_bundle.c_str())) {
        GTEST_SKIP() << "permission bits are not enforced for this user";
    }
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::Completed);
    ::chmod(locked.c_str(), 0);
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::AccessRefused);
    // The count skips what it cannot read.
    EXPECT_TRUE(find_non_nfc_entries(root()).empty());
}

} // namespace
} // namespace sorvane
