/*
 * Checks how version text is read into numbers, how two versions are compared through those
 * numbers, and how an update notice is taken from JSON. Text that cannot be read as a version
 * becomes 0.0.0, and the comparison inherits that rule.
 */
#include "app/branding/branding.h"
#include "app/update_rules/update_notice.h"
#include "app/update_rules/version.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Blanks around a part and a sign are accepted, so " 1 .+2\t. -3 " gives 1, 2, -3. One part that
// is empty, malformed or too large discards the whole text.
TEST(VersionTuple, ReadsIntegersBetweenDots) {
    const struct {
        const char* text;
        std::vector<long long> expected;
    } cases[] = {
        {"1.0.0", {1, 0, 0}},
        {"2", {2}},
        {"1.10.3", {1, 10, 3}},
        {" 1 .+2\t. -3 ", {1, 2, -3}},
        {"007.0", {7, 0}},
        {"2.0-beta", {0, 0, 0}},
        {"1..0", {0, 0, 0}},
        {"1.0.", {0, 0, 0}},
        {"", {0, 0, 0}},
        {"v1.0", {0, 0, 0}},
        {"1.+-2", {0, 0, 0}},
        {"1.2 3", {0, 0, 0}},
        {"99999999999999999999.0", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(version_tuple(c.text), c.expected) << '"' << c.text << '"';
    }
    EXPECT_EQ(version_tuple(), version_tuple(branding::kAppVersion));
}

// "2.0-beta" reads as 0.0.0 and so loses to 1.0.0; 1.10 beats 1.9 because 10 and 9 are compared as
// numbers.
TEST(IsNewerVersion, ComparesFromTheLeftAndLongerWins) {
    const struct {
        const char* candidate;
        const char* current;
        bool newer;
    } cases[] = {
        {"1.0.0", "1.0.0", false},  {"1.0.1", "1.0.0", true},     {"1.0", "1.0.0", false},
        {"1.0.0.1", "1.0.0", true}, {"2.0-beta", "1.0.0", false}, {"1.10", "1.9", true},
        {"0.9.9", "1.0.0", false},  {"1.0.0", "2.0-beta", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_newer_version(c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
    }
    EXPECT_EQ(is_newer_version("999.0"), true);
}

TEST(UpdateNotice, TakesTextMembersAndFallsBack) {
    const auto full = read_update_notice(Json{{"version", "1.2.0"},
                                              {"download_url", "https://d.example/"},
                                              {"release_notes_url", "https://n.example/"}});
    EXPECT_EQ(full.version, "1.2.0");
    EXPECT_EQ(full.download_url, "https://d.example/");
    EXPECT_EQ(full.release_notes_url, "https://n.example/");

    // A member of another type counts as absent: the number 3 gives "?" and null gives an empty
    // address.
    const auto sparse = read_update_notice(Json{{"version", 3}, {"download_url", nullptr}});
    EXPECT_EQ(sparse.version, "?");
    EXPECT_EQ(sparse.download_url, "");
    EXPECT_EQ(sparse.release_notes_url, "");
}

} // namespace
} // namespace sorvane
