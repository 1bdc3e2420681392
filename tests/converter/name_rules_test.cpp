// The converter's name rules, next to the helper's Hangul test they must not be
// confused with.
#include "converter/name_rules.h"
#include "shared/unicode_names.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

namespace sorvane::converter {
namespace {

using test::nfd;

// The rows pin the rule by near misses. A leading dot is enough, even before a decomposed Hangul
// name; "~$" is skipped but "~" alone is not; ".py" counts only at the very end and in lower case,
// so "copy.py.txt" and "a.PY" are kept.
TEST(NameRulesTest, SystemFiles) {
    const struct {
        std::string name;
        bool skipped;
    } cases[] = {
        {".DS_Store", true},
        {".localized", true},
        {".cache", true},
        {"." + nfd("숨김"), true},
        {nfd("문서.py"), true},
        {"module.pyc", true},
        {"~$" + nfd("문서.xlsx"), true},
        {"~lock", false},
        {"copy.py.txt", false},
        {nfd("로그.log"), false},
        {nfd("임시.tmp"), false},
        {"sorvane.log", false},
        {"Foo.app", false},
        {"a.PY", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_system_file(c.name), c.skipped) << c.name;
    }
}

// The two predicates disagree in two rows, and both times the converter says yes and the helper
// no: a decomposed accent outside Hangul, and a name with one composed and one decomposed
// syllable.
TEST(NameRulesTest, NeedsNfcConversionDiffersFromTheHelpersHangulTest) {
    const struct {
        std::string name;
        bool converter;
        bool helper;
    } cases[] = {
        {nfd("한글.txt"), true, true},        {"한글.txt", false, false},
        {"plain.txt", false, false},          {nfd("café"), true, false}, // decomposed, but not Hangul
        {"한" + nfd("글"), true, false},                                  // partly composed
        {"\xff" + nfd("한글"), false, false},                             // not UTF-8: never rewritten
        {"\xe1\x84", false, false},                                       // cut-off sequence
    };
    for (const auto& c : cases) {
        EXPECT_EQ(needs_nfc_conversion(c.name), c.converter) << c.name;
        // Ties the predicate to the conversion itself: it is true exactly when to_nfc would change
        // the name. For the two malformed rows this also means that to_nfc must return its input
        // untouched.
        EXPECT_EQ(needs_nfc_conversion(c.name), to_nfc(c.name) != c.name) << c.name;
        EXPECT_EQ(is_hangul_nfd(c.name), c.helper) << c.name;
    }
}

TEST(NameRulesTest, ApplicationBundleNamesAreCaseSensitive) {
    EXPECT_TRUE(is_application_bundle_name("Foo.app"));
    EXPECT_TRUE(is_application_bundle_name(nfd("앱.app")));
    EXPECT_FALSE(is_application_bundle_name("Foo.APP"));
    EXPECT_FALSE(is_application_bundle_name("Foo.apps"));
}

} // namespace
} // namespace sorvane::converter
