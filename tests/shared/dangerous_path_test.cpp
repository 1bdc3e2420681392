// Which folders are refused for a watched folder and a manual conversion, and why.
#include "shared/dangerous_path.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sorvane {
namespace {

const char* k_system_root = "은(는) 시스템 핵심 경로입니다.";
const char* k_library =
    "은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n변환 시 다른 앱이 손상될 수 있습니다.";
const char* k_inside_applications = "Applications 폴더 내부는 앱 번들이 손상될 수 있습니다.";
const char* k_bundle = "'.app' 번들 내부를 변환하면 코드 서명이 깨져 앱이 실행되지 않습니다.";
const char* k_volumes = "마운트 포인트 루트는 선택할 수 없습니다.";

class DangerousPathTest : public testing::Test {
protected:
    std::string quoted(const std::string& path, const char* tail) { return "'" + path + "'" + tail; }
    test::TempHome home_;
};

TEST_F(DangerousPathTest, RulesInOrderWithTheirReasons) {
    const std::string h = home_.path();
    home_.make_dir("Library/Mobile Documents");
    home_.make_dir("Foo.app");
    home_.make_dir("Documents/작업");
    struct Case {
        std::string path;
        std::string reason; // empty: accepted
    };
    const Case cases[] = {
        {"/", quoted("/", k_system_root)},
        {"/usr", quoted("/usr", k_system_root)},
        {"/Applications", quoted("/Applications", k_system_root)},
        {"/usr/../etc/", quoted("/etc", k_system_root)},
        {"/Applications/Utilities", k_inside_applications},
        {"~/Library", quoted(h + "/Library", k_library)},
        {"~/Library/Mobile Documents", quoted(h + "/Library/Mobile Documents", k_library)},
        {h + "/Library/Not Yet Made", quoted(h + "/Library/Not Yet Made", k_library)},
        {h + "/Foo.app", k_bundle},
        {h + "/Missing.app", ""}, // not an existing folder
        {"/Volumes", k_volumes},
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
    home_.make_dir("Library/Caches");
    const std::string link = home_.path() + "/caches-link";
    std::filesystem::create_directory_symlink(home_.path() + "/Library/Caches", link);
    const PathVerdict verdict = is_dangerous_path("~/caches-link", home_.path());
    EXPECT_TRUE(verdict.refused);
    EXPECT_EQ(verdict.reason, quoted(home_.path() + "/Library/Caches", k_library));

    const std::string usr_link = home_.path() + "/usr-link";
    std::filesystem::create_directory_symlink("/usr", usr_link);
    EXPECT_EQ(is_dangerous_path(usr_link, home_.path()).reason, quoted("/usr", k_system_root));
}

TEST_F(DangerousPathTest, SystemRootChosenThroughItsOwnLinkIsStillRefused) {
    // /bin is a link to /usr/bin on a merged-/usr system (as /etc is to /private/etc on macOS).
    if (!std::filesystem::is_symlink("/bin")) {
        GTEST_SKIP() << "/bin is not a link here";
    }
    const PathVerdict verdict = is_dangerous_path("/bin", home_.path());
    EXPECT_TRUE(verdict.refused);
    EXPECT_EQ(verdict.reason, quoted("/bin", k_system_root));
    EXPECT_FALSE(is_dangerous_path("/usr/bin", home_.path()).refused);
}

TEST(HomeExpansion, OnlyALeadingTildeOfTheUserItself) {
    EXPECT_EQ(expand_home("~", "/home/u"), "/home/u");
    EXPECT_EQ(expand_home("~/a/b", "/home/u"), "/home/u/a/b");
    EXPECT_EQ(expand_home("~other/a", "/home/u"), "~other/a");
    EXPECT_EQ(expand_home("/a/~/b", "/home/u"), "/a/~/b");
}

} // namespace
} // namespace sorvane
