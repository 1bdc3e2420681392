// The rules behind adding a folder, without a window: which paths are refused and why,
// the access warm-up walk and the count of names that are not NFC yet (both leave
// bundles, links and version-control work trees alone).
#include "app/logic/dangerous_path.h"
#include "app/logic/folder_walk.h"
#include "tests/app/access_rights.h"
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

// Checks the path rules, the tilde expansion and the two folder walks against real directories in
// a temporary home. is_dangerous_path takes the home as an argument, so the Library rules are
// tried inside that home, while system roots are named as they are and never written to. The walk
// tests build a tree under "W" with names composed or decomposed by nfc and nfd, then compare the
// relative names found with an expected list. The warm-up is judged by the WarmUpEnd it returns.
const char* kSystemRoot = "은(는) 시스템 핵심 경로입니다.";
const char* kLibrary =
    "은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n변환 시 다른 앱이 손상될 수 있습니다.";
// Unlike the two tails above, this message and the two below stand alone without the path, so the
// table uses them without quoted().
const char* kInsideApplications = "Applications 폴더 내부는 앱 번들이 손상될 수 있습니다.";
const char* kBundle = "'.app' 번들 내부를 변환하면 코드 서명이 깨져 앱이 실행되지 않습니다.";
const char* kVolumes = "마운트 포인트 루트는 선택할 수 없습니다.";

class DangerousPathTest : public testing::Test {
protected:
    // Builds the message for rules that name the path: "/usr" with kSystemRoot gives "'/usr'은(는)
    // 시스템 핵심 경로입니다.".
    std::string quoted(const std::string& path, const char* tail) { return "'" + path + "'" + tail; }
    test::TempHome home;
};

TEST_F(DangerousPathTest, RulesInOrderWithTheirReasons) {
    const std::string h = home.path();
    // Foo.app has to exist for the bundle rule to apply. "Not Yet Made" is deliberately not
    // created: the Library rule goes by the path alone.
    home.make_dir("Library/Mobile Documents");
    home.make_dir("Foo.app");
    home.make_dir("Documents/작업");
    struct Case {
        std::string path;
        std::string reason; // empty: accepted
    };
    // Neighbouring cases mark the borders. "/usr" is refused but "/usr/local" is not, and
    // "/Applicationsfoo" and "Library2" pass because a rule matches whole path components, not
    // leading characters. "/usr/../etc/" is tidied to "/etc" first, and the message shows the
    // tidied form.
    const Case cases[] = {
        {"/", quoted("/", kSystemRoot)},
        {"/usr", quoted("/usr", kSystemRoot)},
        {"/Applications", quoted("/Applications", kSystemRoot)},
        {"/usr/../etc/", quoted("/etc", kSystemRoot)},
        {"/Applications/Utilities", kInsideApplications},
        {"~/Library", quoted(h + "/Library", kLibrary)},
        {"~/Library/Mobile Documents", quoted(h + "/Library/Mobile Documents", kLibrary)},
        {h + "/Library/Not Yet Made", quoted(h + "/Library/Not Yet Made", kLibrary)},
        {h + "/Foo.app", kBundle},
        {h + "/Missing.app", ""}, // not an existing folder
        {"/Volumes", kVolumes},
        {"/Volumes/USB", ""},
        {"/usr/local", ""},
        {"/Applicationsfoo", ""},
        {h + "/Library2", ""},
        {"~", ""},
        {"~/Documents/작업", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PathVerdict verdict = is_dangerous_path(c.path, h);
        // A reason is given exactly when the path is refused, so an empty reason in the table
        // stands for acceptance.
        EXPECT_EQ(verdict.refused, !c.reason.empty());
        EXPECT_EQ(verdict.reason, c.reason);
    }
}

// The message names the folder the link leads to, not the link that was chosen.
TEST_F(DangerousPathTest, LinksAreFollowedBeforeTheRulesApply) {
    home.make_dir("Library/Caches");
    const std::string link = home.path() + "/caches-link";
    std::filesystem::create_directory_symlink(home.path() + "/Library/Caches", link);
    const PathVerdict verdict = is_dangerous_path("~/caches-link", home.path());
    EXPECT_TRUE(verdict.refused);
    EXPECT_EQ(verdict.reason, quoted(home.path() + "/Library/Caches", kLibrary));

    const std::string usr_link = home.path() + "/usr-link";
    std::filesystem::create_directory_symlink("/usr", usr_link);
    EXPECT_EQ(is_dangerous_path(usr_link, home.path()).reason, quoted("/usr", kSystemRoot));
}

TEST_F(DangerousPathTest, SystemRootChosenThroughItsOwnLinkIsStillRefused) {
    // /bin is a link to /usr/bin on a merged-/usr system (as /etc is to /private/etc on macOS).
    if (!std::filesystem::is_symlink("/bin")) {
        GTEST_SKIP() << "/bin is not a link here";
    }
    // The path as chosen has to be checked as well as its target: "/bin" leads to "/usr/bin",
    // which is accepted on its own, as the last check shows.
    const PathVerdict verdict = is_dangerous_path("/bin", home.path());
    EXPECT_TRUE(verdict.refused);
    EXPECT_EQ(verdict.reason, quoted("/bin", kSystemRoot));
    EXPECT_FALSE(is_dangerous_path("/usr/bin", home.path()).refused);
}

// A tilde counts only when it is the whole path or is followed by a slash; "~other" and a tilde
// further in stay as they are.
TEST(HomeExpansion, OnlyALeadingTildeOfTheUserItself) {
    EXPECT_EQ(expand_home("~", "/home/u"), "/home/u");
    EXPECT_EQ(expand_home("~/a/b", "/home/u"), "/home/u/a/b");
    EXPECT_EQ(expand_home("~other/a", "/home/u"), "~other/a");
    EXPECT_EQ(expand_home("/a/~/b", "/home/u"), "/a/~/b");
}

class FolderWalkTest : public testing::Test {
protected:
    std::string make(const std::string& relative) { return home.make_dir("W/" + relative); }
    void file(const std::string& relative) { write_text(home.path() + "/W/" + relative, "x"); }
    std::string root() const { return home.path() + "/W"; }
    // Cuts the root and its slash off, so "<root>/notes/a" becomes "notes/a", and sorts because
    // the order of the walk is not under test.
    std::vector<std::string> found_names() {
        std::vector<std::string> names;
        for (const std::string& path : find_non_nfc_entries(root())) {
            names.push_back(path.substr(root().size() + 1));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    test::TempHome home;
};

TEST_F(FolderWalkTest, CountsNamesThatAreNotNfcOutsideBundlesAndLinks) {
    make(nfd("문서"));
    file(nfd("문서") + "/" + nfd("보고서.txt"));
    // The control case: already composed, so it must be missing from the expected list.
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

    // Eight names remain. The hidden folder is absent while the file in it is present. The link is
    // listed by its own name, and the file behind it appears once, under the real folder, because
    // links are not entered.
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
    // No value, rather than 0 or a partial count, so a stopped walk cannot be taken for a folder
    // with nothing to convert.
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
    // In a linked work tree ".git" is a file that starts with "gitdir:". The place it names does
    // not exist here, so the file's content alone must mark the folder.
    write_text(root() + "/linked/.git", "gitdir: /elsewhere/.git/worktrees/linked\n");
    file("linked/" + nfd("작업.txt"));
    make("notes");
    write_text(root() + "/notes/.git", "not a repository\n"); // an ordinary file named .git
    file("notes/" + nfd("메모.txt"));

    // ASCII sorts before the bytes of Hangul in UTF-8, which puts "notes/" first.
    const std::vector<std::string> expected = {"notes/" + nfd("메모.txt"), nfd("밖.txt")}; // sorted
    EXPECT_EQ(found_names(), expected);
    std::atomic<bool> stop{false};
    EXPECT_EQ(count_non_nfc_entries(root(), stop), expected.size());
    // A work tree given as the root is not walked either.
    EXPECT_TRUE(find_non_nfc_entries(root() + "/" + nfd("저장소")).empty());
}

// A missing folder gives an empty result and counts as completed, not as refused access.
TEST_F(FolderWalkTest, MissingFolderAndDeepTreesNeverFail) {
    EXPECT_TRUE(find_non_nfc_entries(home.path() + "/nowhere").empty());
    EXPECT_EQ(warm_up_folder_access(home.path() + "/nowhere", 5s), WarmUpEnd::completed);

    std::string relative;
    // Builds "d/d/d" and so on, 250 levels deep: 250 letters and 249 slashes make 499 characters.
    for (int level = 0; level < 250; ++level) {
        relative += (level ? "/" : "") + std::string(1, 'd');
    }
    make(relative);
    file(relative + "/" + nfd("바닥.txt"));
    EXPECT_EQ(found_names(), std::vector<std::string>{relative + "/" + nfd("바닥.txt")});
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::completed);
}

TEST_F(FolderWalkTest, WarmUpStopsAtTheTimeLimitAfterTheTopFolder) {
    make("a/b");
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::completed);
    // A negative limit has already run out when the walk starts, so the result does not depend on
    // the speed of the machine. "a/b" gives the walk something below the top folder to leave out.
    EXPECT_EQ(warm_up_folder_access(root(), -1ms), WarmUpEnd::time_limit);
}

// Three unreadable folders lie where the walk must not go: in a bundle, in a work tree and behind
// a link. A fourth, in an ordinary folder, is locked later.
TEST_F(FolderWalkTest, WarmUpReportsARefusedFolderButNotOneItNeverEnters) {
    const std::string locked = make("sub/locked");
    const std::string in_bundle = make("Tool.app/locked");
    const std::string in_repository = make("repo/locked");
    make("repo/.git");
    const std::string elsewhere = home.make_dir("elsewhere/locked");
    std::filesystem::create_directory_symlink(home.path() + "/elsewhere", root() + "/link");
    for (const std::string& folder : {in_bundle, in_repository, elsewhere}) {
        ::chmod(folder.c_str(), 0);
    }
    // A user such as root can list a folder even with mode 0. One of the folders is probed first,
    // and the test is skipped if the lock has no effect.
    test::PermissionBitsEnforced enforced;
    if (!test::PermissionBitsEnforced::denies_listing(in_bundle.c_str())) {
        GTEST_SKIP() << "permission bits are not enforced for this user";
    }
    // "sub/locked" is still readable here, so completing shows that the other three were not
    // tried.
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::completed);
    ::chmod(locked.c_str(), 0);
    // The same tree with one reachable folder locked: that alone changes the result.
    EXPECT_EQ(warm_up_folder_access(root(), 5s), WarmUpEnd::access_refused);
    // The count skips what it cannot read.
    EXPECT_TRUE(find_non_nfc_entries(root()).empty());
}

} // namespace
} // namespace sorvane
