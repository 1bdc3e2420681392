// Unicode tests and conversions for file names, including names that are not UTF-8.
#include "shared/unicode_names.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Tests the checks and conversions for file names on composed, decomposed and undecodable text.
// The tables write characters as code points, because both forms of a syllable look the same on
// screen. The conversions are checked against fixed results, then against each other in both
// directions, and then on the ranges macOS keeps. Names that are not UTF-8 get their own tests:
// conversions return them unchanged, and only the printable form rewrites their bytes.
const std::string kHanNfd = "\u1112\u1161\u11ab";  // 한, decomposed
const std::string kHanNfc = "\ud55c";              // 한, composed
const std::string kGeulNfd = "\u1100\u1173\u11af"; // 글, decomposed

TEST(UnicodeNames, HangulNfdTest) {
    struct Case {
        const char* name;
        std::string text;
        bool expected;
    };
    // Taken together, the rows ask for three things: valid UTF-8, nothing left to decompose, and
    // jamo that compose into a syllable. U+AC00 U+11A8 fails the second, since U+AC00 itself
    // decomposes, and so does a composed é before decomposed Hangul. A lone leading jamo fails the
    // third, because composing leaves it as it is.
    const Case cases[] = {
        {"decomposed Hangul", kHanNfd + kGeulNfd + ".txt", true},
        {"composed Hangul", kHanNfc + ".txt", false},
        {"composed then decomposed", kHanNfc + kGeulNfd, false},
        {"decomposed syllable with a separate final consonant", "\uac00\u11a8", false},
        {"decomposed Latin without Hangul", "e\u0301.txt", false},
        {"decomposed Hangul and ASCII", "report " + kHanNfd + " 2024.pdf", true},
        {"decomposed Hangul and decomposed Latin", "e\u0301" + kHanNfd, true},
        {"decomposed Hangul and composed Latin", "\u00e9" + kHanNfd, false},
        {"decomposed Hangul after an ideograph", "\u6f22" + kHanNfd, true},
        {"decomposed Hangul after a Hanja pronunciation variant", "\uf900" + kHanNfd, true},
        {"decomposed Hangul after a supplement ideograph", "\U0002F800" + kHanNfd, true},
        {"decomposed Hangul after a symbol macOS keeps", "\u2126" + kHanNfd, true},
        {"leading and vowel jamo", "\u1100\u1161", true},
        {"leading jamo alone", "\u1100", false},
        {"compatibility jamo alone", "\u3131", false},
        {"compatibility jamo pair", "\u3131\u314f", false},
        {"extended A jamo that does not compose", "\ua960\u1161", false},
        {"extended B jamo that does not compose", "\u1100\ud7b0", false},
        {"composed syllable with a combining accent", "\uac00\u0301", false},
        {"ASCII", "plain.txt", false},
        {"empty", "", false},
        {"decomposed Hangul with a stray byte", kHanNfd + "\xff", false},
        {"cut in the middle of a jamo", "\xe1\x84", false},
        {"surrogate bytes", kHanNfd + "\xed\xa0\x80", false},
        {"overlong slash", kHanNfd + "\xc0\xaf", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_hangul_nfd(c.text), c.expected);
    }
}

TEST(UnicodeNames, HangulBlocksAreRecognisedAtTheirEdges) {
    // Blocks count as a whole, so the unassigned U+3130 is Hangul too. U+D7A4 lies in the gap
    // between the syllables and the jamo that start at U+D7B0. U+D7FF has no outer neighbour here,
    // as the surrogates that follow it have no valid UTF-8.
    const std::pair<std::string, bool> cases[] = {
        {"\uac00", true},  {"\ud7a3", true},  {"\u1100", true},  {"\u11ff", true},  {"\u3130", true},
        {"\u318f", true},  {"\ua960", true},  {"\ua97f", true},  {"\ud7b0", true},  {"\ud7ff", true},
        {"\uabff", false}, {"\ud7a4", false}, {"\u10ff", false}, {"\u1200", false}, {"\u312f", false},
        {"\u3190", false}, {"\ua95f", false}, {"\ua980", false}, {"\uf900", false}, {"abc", false},
        {"\uffa0", true},  {"\uffdc", true},  {"\uff9f", false}, {"\uffdd", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(contains_hangul(text), expected);
    }
}

TEST(UnicodeNames, NormalFormsRoundTrip) {
    // Exact results come first, because two functions that changed nothing would still satisfy the
    // equalities in the loop below.
    EXPECT_EQ(to_nfd(kHanNfc), kHanNfd);
    EXPECT_EQ(to_nfc(kHanNfd), kHanNfc);
    const std::string names[] = {
        kHanNfd + kGeulNfd + ".hwp",
        kHanNfc + "글.txt",
        "Cafe\u0301 ☕ 메뉴",
        "\u00c5ngstr\u00f6m",
        "plain",
        "",
        "\u1100\u1161\u11a8 \u3131 \ua960",
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const std::string composed = to_nfc(name);
        const std::string decomposed = to_nfd(name);
        EXPECT_TRUE(is_nfc(composed));
        EXPECT_TRUE(is_nfd(decomposed));
        EXPECT_EQ(to_nfc(decomposed), composed);
        EXPECT_EQ(to_nfd(composed), decomposed);
        EXPECT_EQ(to_nfc(composed), composed);
    }
}

// macOS's file system decomposes names except in U+2000-U+2FFF, U+F900-U+FAFF and
// U+2F800-U+2FAFF; the normal forms leave those as they are, and only those.
TEST(UnicodeNames, NormalFormsKeepWhatMacOsKeeps) {
    struct Case {
        const char* name;
        std::string composed;
        std::string decomposed;
    };
    // In the first row U+F9E1 stays in both forms, while the two syllables after it become six
    // jamo and back. A kept character must not stop the rest of the name from being converted.
    const Case cases[] = {
        {"Hanja pronunciation variant (李)", "\uf9e1\uc21c\uc2e0",
         "\uf9e1\u1109\u116e\u11ab\u1109\u1175\u11ab"},
        {"variant that full NFC would leave out of CP949", "\uf92c\ud55c", "\uf92c" + kHanNfd},
        {"supplement ideograph", "\U0002F800\ud55c", "\U0002F800" + kHanNfd},
        {"ohm sign", "\u2126\ud55c", "\u2126" + kHanNfd},
        {"Latin accent", "\u00e9", "e\u0301"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_nfc(c.decomposed), c.composed);
        EXPECT_EQ(to_nfd(c.composed), c.decomposed);
        EXPECT_TRUE(is_nfc(c.composed));
        EXPECT_TRUE(is_nfd(c.decomposed));
    }
    // Full NFC would map these singletons (Kelvin, Angstrom signs; a Hanja variant) away.
    for (std::string kept : {"\u212a", "\u212b", "\uf914"}) {
        EXPECT_EQ(to_nfc(kept), kept);
        EXPECT_TRUE(is_nfc(kept));
    }
    // NFC can make text longer: U+0344 decomposes into two accents that are not composed again.
    EXPECT_EQ(to_nfc("\u0344"), "\u0308\u0301"); // outside the ranges, full NFC as before
}

TEST(UnicodeNames, TextThatIsNotUtf8PassesThroughUnchanged) {
    // The bytes F4 90 80 80 would be U+110000, one past the last code point, which is accepted
    // below. In the rows that begin with good Hangul, one bad byte leaves the whole name
    // unconverted, not only the part after it.
    const std::string bad[] = {
        "\xff",     kHanNfd + "\xff",   "\xe1\x84",       "\xed\xa0\x80",
        "\xc0\xaf", "\xf4\x90\x80\x80", kHanNfc + "\xc3",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(is_valid_utf8(text));
        EXPECT_EQ(to_nfc(text), text);
        EXPECT_EQ(to_nfd(text), text);
        // Undecodable names are never candidates for a rename.
        EXPECT_TRUE(is_nfc(text));
    }
    EXPECT_TRUE(is_valid_utf8(""));
    // The explicit length keeps the zero byte in the string; from the literal alone it would end
    // after "a".
    EXPECT_TRUE(is_valid_utf8(std::string("a\0b", 3)));
    EXPECT_TRUE(is_valid_utf8("\U0010ffff"));
}

TEST(UnicodeNames, PrintableUtf8WritesStrayBytesAsEscapes) {
    // The literal around \xff is split because "b" is a hexadecimal digit and would be read as
    // part of the escape. A backslash already in the name is not escaped, so the output does not
    // tell a literal \x41 from an escaped byte.
    const std::pair<std::string, std::string> cases[] = {
        {"이름.txt", "이름.txt"},
        {"a\xff"
         "b",
         "a\\xFFb"},
        {"\xe1\x84x", "\\xE1\\x84x"},
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {kHanNfc + "\xc3", kHanNfc + "\\xC3"},
        {"\\x41", "\\x41"},
        {"", ""},
    };
    for (const auto& [text, printable] : cases) {
        SCOPED_TRACE(printable);
        EXPECT_EQ(printable_utf8(text), printable);
        EXPECT_TRUE(is_valid_utf8(printable_utf8(text)));
    }
}

} // namespace
} // namespace sorvane
