// Which folders are refused for a watched folder and a manual conversion, and why.
#include "shared/dangerous_path.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sorvane {
namespace {

const char* kSystemRoot = "은(는) 시스템 핵심 경로입니다.";
const char* kLibrary =
    "은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n변환 시 다른 앱이 손상될 수 있습니다.";
const char* kInsideApplications = "Applications 폴더 내부는 앱 번들이 손상될 수 있습니다.";
const char* kBundle = "'.app' 번들 내부를 변환하면 코드 서명이 깨져 앱이 실행되지 않습니다.";
const char* kVolumes = "마운트 포인트 루트는 선택할 수 없습니다.";

class DangerousPathTest : public testing::Test {
protected:
    std::string quoted(const std::string& path, const char* tail) { return "'" + path + "'" + tail; }
    test::TempHome home;
};

TEST_F(DangerousPathTest, RulesInOrderWithTheirReasons) {
    const std::string h = home.path();
    home.make_dir("Library/Mobile Documents");
    home.make_dir("Foo.app");
    home.make_dir("Documents/작업");
    struct Case {
        std::string path;
        std::string reason; // empty: accepted
    };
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
        EXPECT_EQ(verdict.refused, !c.reason.empty());
        EXPECT_EQ(verdict.reason, c.reason);
    }
}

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
    const PathVerdict verdict = is_dangerous_path("/bin", home.path());
    EXPECT_TRUE(verdict.refused);
    EXPECT_EQ(verdict.reason, quoted("/bin", kSystemRoot));
    EXPECT_FALSE(is_dangerous_path("/usr/bin", home.path()).refused);
}

TEST(HomeExpansion, OnlyALeadingTildeOfTheUserItself) {
    EXPECT_EQ(expand_home("~", "/home/u"), "/home/u");
    EXPECT_EQ(expand_home("~/a/b", "/home/u"), "/home/u/a/b");
    EXPECT_EQ(expand_home("~other/a", "/home/u"), "~other/a");
    EXPECT_EQ(expand_home("/a/~/b", "/home/u"), "/a/~/b");
}

} // namespace
} // namespace sorvane
