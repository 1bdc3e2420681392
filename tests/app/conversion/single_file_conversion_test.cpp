// Renaming one picked file, and the failed-line details of a conversion report.
#include "app/conversion/failed_items.h"
#include "app/conversion/single_file_conversion.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;

// Runs convert_single_file_to_nfc on real files in a temporary directory and checks
// format_failed_items on plain lists of strings. The conversion tests write files under decomposed
// (NFD) or legacy names, convert one path, and then compare the lists of converted and failed
// entries with what they expect. File contents are read back as well, because they show which file
// ended up under which name. The directory belongs to the fixture, so one test's names cannot
// collide with another's.
class SingleFileConversionTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir_.path() + "/" + name; }
    test::TempDir dir_;
};

TEST_F(SingleFileConversionTest, RenamesAnyPickedNameIncludingHiddenAndOfficeFiles) {
    // The added prefixes and the extension are ASCII, which NFC leaves alone, so nfc(name) differs
    // from name only in the Hangul part.
    for (const std::string& name : {nfd("보고서.txt"), "." + nfd("숨김"), "~$" + nfd("문서") + ".xlsx"}) {
        test::write_text(path(name), "내용");
        const converter::RunResult result = convert_single_file_to_nfc(path(name));
        EXPECT_EQ(result.converted_files.to_vector(), std::vector<std::string>{name + " → " + nfc(name)});
        EXPECT_TRUE(result.failed_files.empty());
        EXPECT_EQ(test::read_text(path(nfc(name))), "내용");
        // The old spelling has to be gone, which tells a rename from a copy.
        EXPECT_FALSE(test::entry_exists(path(name)));
    }
}

TEST_F(SingleFileConversionTest, AlreadyNfcOrMissing) {
    test::write_text(path(nfc("완성.txt")), "");
    const converter::RunResult same = convert_single_file_to_nfc(path(nfc("완성.txt")));
    EXPECT_TRUE(same.converted_files.empty());
    EXPECT_TRUE(same.failed_files.empty());

    // This entry does exist, but it is a folder, and it has to give the same not-found message as
    // a name with no entry at all.
    std::filesystem::create_directory(path(nfd("폴더")));
    for (const std::string& name : {nfd("없음.txt"), nfd("폴더")}) {
        const converter::RunResult missing = convert_single_file_to_nfc(path(name));
        EXPECT_TRUE(missing.converted_files.empty());
        EXPECT_EQ(missing.failed_files.to_vector(), std::vector<std::string>{name + ": 파일을 찾을 수 없음"});
    }
}

TEST_F(SingleFileConversionTest, NeverReplacesTheNfcName) {
    // Both spellings can exist side by side only where the file system compares names without
    // normalizing them. The different contents show afterwards that neither file was overwritten.
    test::write_text(path(nfd("자료.txt")), "NFD");
    test::write_text(path(nfc("자료.txt")), "NFC");
    const converter::RunResult result = convert_single_file_to_nfc(path(nfd("자료.txt")));
    EXPECT_TRUE(result.converted_files.empty());
    EXPECT_EQ(result.failed_files.to_vector(),
              std::vector<std::string>{nfd("자료.txt") + ": 변환 대상 이름이 이미 존재함 (" +
                                       nfc("자료.txt") + ")"});
    EXPECT_EQ(test::read_text(path(nfd("자료.txt"))), "NFD");
    EXPECT_EQ(test::read_text(path(nfc("자료.txt"))), "NFC");
}

// A name from Windows (CP949 bytes) is renamed to its reading only when asked; its
// reading is never put over another file.
TEST_F(SingleFileConversionTest, Cp949NameOnRequest) {
    const std::string legacy = "\xB0\xA1\xB3\xAA.txt"; // "가나.txt"
    test::write_text(path(legacy), "CP949");
    // Without the second argument the file has to stay where it is, since the next call converts
    // the same path again.
    EXPECT_TRUE(convert_single_file_to_nfc(path(legacy)).converted_files.empty());
    const converter::RunResult renamed = convert_single_file_to_nfc(path(legacy), true);
    EXPECT_EQ(renamed.converted_files.size(), 1u);
    EXPECT_EQ(test::read_text(path(nfc("가나.txt"))), "CP949");

    // The rename freed the legacy name, so a second file can take it while its reading is already
    // occupied.
    test::write_text(path(legacy), "second");
    const converter::RunResult clash = convert_single_file_to_nfc(path(legacy), true);
    EXPECT_TRUE(clash.converted_files.empty());
    EXPECT_EQ(clash.failed_files.size(), 1u);
    EXPECT_EQ(test::read_text(path(nfc("가나.txt"))), "CP949");
    EXPECT_EQ(test::read_text(path(legacy)), "second");
}

TEST_F(SingleFileConversionTest, PickedLinkIsRenamedItselfAndItsTargetStays) {
    test::write_text(path("target.txt"), "x");
    // The link's target is relative, so it still resolves after a rename within the same
    // directory.
    ASSERT_EQ(::symlink("target.txt", path(nfd("링크")).c_str()), 0);
    const converter::RunResult result = convert_single_file_to_nfc(path(nfd("링크")));
    EXPECT_EQ(result.converted_files.to_vector(),
              std::vector<std::string>{nfd("링크") + " → " + nfc("링크")});
    EXPECT_TRUE(std::filesystem::is_symlink(path(nfc("링크"))));
    EXPECT_EQ(test::read_text(path("target.txt")), "x");
}

TEST(FormatFailedItems, BulletsUpToTheMaximumAndTheRestCounted) {
    EXPECT_EQ(format_failed_items({}), "");
    EXPECT_EQ(format_failed_items({"a: 이유", "b: 이유"}), "• a: 이유\n• b: 이유");
    std::vector<std::string> twelve;
    for (int i = 1; i <= 12; ++i) {
        twelve.push_back("파일" + std::to_string(i));
    }
    // Twelve items at the default maximum give ten bullets and one line counting the other two, so
    // 11 lines, with the last bullet at index 9.
    const auto lines = test::split_lines(format_failed_items(twelve));
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines.front(), "• 파일1");
    EXPECT_EQ(lines[9], "• 파일10");
    EXPECT_EQ(lines.back(), "...외 2개");
    // A maximum equal to the item count already leaves no remainder line, so raising it to 20
    // changes nothing.
    EXPECT_EQ(format_failed_items(twelve, 12), format_failed_items(twelve, 20));
}

} // namespace
} // namespace sorvane
