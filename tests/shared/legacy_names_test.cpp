// Names Korean Windows writes in CP949, read back as UTF-8 NFC; anything else is left alone.
#include "shared/legacy_names.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(LegacyNames, ReadsCp949NamesWithHangulAndNothingElse) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        // "보고서.hwp" and "한글 문서.txt" as Windows' compressor stores them.
        {"EUC-KR syllables", "\xba\xb8\xb0\xed\xbc\xad.hwp", "보고서.hwp"},
        {"with a space and ASCII", "\xc7\xd1\xb1\xdb \xb9\xae\xbc\xad.txt", "한글 문서.txt"},
        // "똠" lies outside EUC-KR and only in CP949's extension.
        {"CP949 extension syllable", "\x8c\x63.txt", "똠.txt"},
        {"Hanja only, no Hangul", "\xe6\xae", std::nullopt},
        {"valid UTF-8 Hangul", "보고서.hwp", std::nullopt},
        {"ASCII", "report.txt", std::nullopt},
        {"empty", "", std::nullopt},
        {"a lead byte cut off at the end", "\xba\xb8\xb0", std::nullopt},
        {"bytes CP949 does not define", "\xff\xfe\xba\xb8", std::nullopt},
        {"Latin-1 accents", "caf\xe9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(legacy_cp949_name(c.bytes), c.expected);
    }
}

} // namespace
} // namespace sorvane
