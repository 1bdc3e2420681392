// One entry's conversion as the folder passes decide it: each outcome on a real
// folder, the reason text the central log shows for it, and the stability test's
// memory of sizes, which follows a renamed folder.
#include "helper/entry_memory.h"
#include "helper/file_conversion.h"
#include "helper/helper_log.h"
#include "shared/config_manager.h"
#include "shared/paths.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;
using test::set_age;
using test::write_text;

// The entry at `path` converted as a pass does it, through its open directory.
class Converter {
public:
    explicit Converter(const std::string& home) : config_(home), log_(config_, out_) {}

    // Splits the path into its folder and its name, since convert_entry takes the open directory
    // and the bare name. The same memory_ goes into every call, which is what makes a second look
    // at an entry differ from the first.
    ConversionResult convert(const std::string& path, SettleRule rule) {
        const std::string directory(parent_path(path));
        const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // When the folder can't be opened, fd is -1 and is passed on all the same. The "folder
        // gone" case relies on this and expects Missing.
        const ConversionResult result =
            convert_entry(fd, directory, std::string(base_name(path)), rule, memory_, log_);
        if (fd >= 0) {
            ::close(fd);
        }
        return result;
    }

private:
    // The order of these members matters: log_ is constructed from config_ and out_, and members
    // are initialized in the order of their declaration, so both must stand before it.
    ConfigManager config_;
    std::ostringstream out_;
    HelperLog log_;
    EntryMemory memory_;
};

// Runs a table of cases in one folder with one Converter. The cases share files and remembered
// sizes, so each needs a name of its own, or the leftovers of an earlier case could change its
// outcome.
TEST(FileConversion, EachOutcomeAndItsReason) {
    struct Case {
        const char* what;
        std::string name;
        std::function<void(const std::string& path)> prepare;
        bool require_stable;
        // Seconds an entry must have been left alone in an initial pass; without a value the case
        // stands for a later poll or for a call that asks for no stability.
        std::optional<double> initial_min_age;
        ConversionOutcome outcome;
        std::string reason;
    };
    // An age of 60 seconds is well past the 5.0 second limit of the initial pass cases, while
    // new_file leaves the time of writing and stays inside it.
    auto old_file = [](const std::string& path) {
        write_text(path, "x");
        set_age(path, 60);
    };
    auto new_file = [](const std::string& path) { write_text(path, "x"); };
    const std::string taken = nfd("쓰기 중 메모.txt");
    const Case cases[] = {
        {"old entry, initial pass", nfd("가.txt"), old_file, true, 5.0, ConversionOutcome::Renamed, ""},
        {"young entry, initial pass", nfd("나.txt"), new_file, true, 5.0, ConversionOutcome::RecentlyModified,
         "최근 수정된 파일 (다음 주기에 재시도, 5.0s 이내)"},
        {"first look at a poll", nfd("다.txt"), old_file, true, std::nullopt, ConversionOutcome::StillWriting,
         "아직 쓰기 중인 파일 (다음 주기에 재시도)"},
        {"no stability asked", nfd("라.txt"), new_file, false, std::nullopt, ConversionOutcome::Renamed, ""},
        {"nothing there", nfd("없음.txt"), [](const std::string&) {}, false, std::nullopt,
         ConversionOutcome::Missing, "파일이 존재하지 않음"},
        {"folder gone", "없는 폴더/" + nfd("가"), [](const std::string&) {}, false, std::nullopt,
         ConversionOutcome::Missing, "파일이 존재하지 않음"},
        {"NFC already", nfc("완성.txt"), old_file, false, std::nullopt, ConversionOutcome::AlreadyNfc,
         "이미 NFC 형식"},
        // The taken name holds the words of the still-writing reason: still a clash.
        {"NFC name taken", taken,
         [&](const std::string& path) {
             // Both spellings must exist side by side as two files, so this case needs a file
             // system that keeps NFD and NFC names apart.
             old_file(path);
             write_text(std::string(parent_path(path)) + "/" + nfc(taken), "other");
         },
         false, std::nullopt, ConversionOutcome::NameTaken,
         "변환 대상 이름이 이미 존재함 (" + nfc(taken) + ")"},
    };
    test::TempHome home;
    const std::string folder = home.make_dir("Watched");
    Converter converter(home.path());
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        c.prepare(path);
        const ConversionResult result = converter.convert(path, {c.require_stable, c.initial_min_age});
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        EXPECT_EQ(result.success(), c.outcome == ConversionOutcome::Renamed) << c.what;
        EXPECT_EQ(failure_reason(result), c.reason) << c.what;
        // The outcome alone would not show that the disk changed, so a success is also looked up
        // under its NFC name.
        if (result.success()) {
            EXPECT_TRUE(test::entry_exists(folder + "/" + nfc(c.name))) << c.what;
        }
    }
}

TEST(FileConversion, StableAtTheSecondLookWithTheSameSizeEvenAfterItsFolderWasRenamed) {
    test::TempHome home;
    const std::string folder = home.make_dir("Watched");
    Converter converter(home.path());
    // Asks for stability without a minimum age, so the first look can only note the size and
    // report StillWriting.
    const SettleRule poll{true, std::nullopt};
    const std::string file = folder + "/" + nfd("파일.txt");
    write_text(file, "x");
    set_age(file, 60);
    EXPECT_EQ(converter.convert(file, poll).outcome, ConversionOutcome::StillWriting);
    // The size goes from 1 byte to 5, so the second look must not count as stable. Writing also
    // renews the modification time, hence the age is set back again.
    write_text(file, "grown");
    set_age(file, 60);
    EXPECT_EQ(converter.convert(file, poll).outcome, ConversionOutcome::StillWriting) << "its size changed";
    // The third look finds the same 5 bytes as the second, and the file is renamed.
    EXPECT_EQ(converter.convert(file, poll).outcome, ConversionOutcome::Renamed);

    // The size seen below a folder is kept under the folder's new name.
    const std::string inner = home.make_dir("Watched/" + nfd("폴더")) + "/" + nfd("안.txt");
    write_text(inner, "x");
    set_age(inner, 60);
    EXPECT_EQ(converter.convert(inner, poll).outcome, ConversionOutcome::StillWriting);
    // No stability is asked for the folder, so this one call renames it and moves the path of the
    // file inside, whose size was noted just before.
    ASSERT_EQ(converter.convert(folder + "/" + nfd("폴더"), {false, std::nullopt}).outcome,
              ConversionOutcome::Renamed);
    // This is the first look under the new path. It can only give Renamed if the size noted under
    // the old path was carried over; otherwise it would be StillWriting again.
    EXPECT_EQ(converter.convert(folder + "/" + nfc("폴더") + "/" + nfd("안.txt"), poll).outcome,
              ConversionOutcome::Renamed);
}

} // namespace
} // namespace sorvane
