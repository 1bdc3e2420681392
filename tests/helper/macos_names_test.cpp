// The names macOS really writes: its file system decomposes Hangul but leaves Hanja
// pronunciation variants, symbols in U+2000-U+2FFF and supplement ideographs as they
// are. The helper and the converter compose the Hangul and keep the rest.
#include "shared/config_manager.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::nfd;
using test::write_text;

struct MacName {
    const char* what;
    std::string on_disk; // as macOS's file system stores it
    std::string fixed;   // the Hangul composed, everything else as it was
};

std::vector<MacName> mac_names() {
    return {
        // 李 typed as the KS X 1001 variant U+F9E1, which full NFD would map to U+674E.
        {"Hanja pronunciation variant", "\uf9e1" + nfd("순신 보고서.hwp"), "\uf9e1순신 보고서.hwp"},
        // U+F92C has no CP949 code once mapped to U+90CE.
        {"variant without a code page code after full NFC", "\uf92c" + nfd("랑 일기.txt"),
         "\uf92c랑 일기.txt"},
        {"ohm sign", "\u2126 " + nfd("저항 측정.csv"), "\u2126 저항 측정.csv"},
        {"not-equal sign", "A\u2260B " + nfd("비교.txt"), "A\u2260B 비교.txt"},
        {"supplement ideograph", "\U0002F800" + nfd("한글 자료"), "\U0002F800한글 자료"},
    };
}

TEST(MacNames, TheHelperComposesTheHangulAndKeepsTheRest) {
    test::TempHome home;
    const std::string watched = home.make_dir("Watched");
    for (const auto& name : mac_names()) {
        write_text(watched + "/" + name.on_disk, name.what);
        test::set_age(watched + "/" + name.on_disk, 60);
    }
    ASSERT_TRUE(ConfigManager(home.path()).add_checked_folder(watched));
    test::BackgroundProcess helper({test::built_program("Sorvane-Helper")},
                                   test::ProcessOptions{{"HOME=" + home.path()}, home.path(), "", 30s});
    for (const auto& name : mac_names()) {
        SCOPED_TRACE(name.what);
        EXPECT_TRUE(test::wait_until([&] { return test::entry_exists(watched + "/" + name.fixed); }, 15s));
        EXPECT_EQ(test::read_text(watched + "/" + name.fixed), name.what);
        const std::string log = test::read_text(home.log_path());
        EXPECT_NE(log.find(name.on_disk + " → " + name.fixed), std::string::npos);
    }
}

TEST(MacNames, TheConverterComposesTheHangulAndKeepsTheRest) {
    test::TempHome home;
    const std::string folder = home.make_dir("Manual");
    std::vector<std::string> expected;
    for (const auto& name : mac_names()) {
        write_text(folder + "/" + name.on_disk, name.what);
        expected.push_back(name.fixed);
    }
    const test::ProcessResult run =
        test::run_process({test::built_program("sorvane-convert"), folder},
                          test::ProcessOptions{{"HOME=" + home.path()}, "", "", 30s});
    EXPECT_EQ(run.exit_code, 0);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::list_names(folder), expected);
    // Composed once, the names are final: a second run renames nothing.
    const test::ProcessResult again =
        test::run_process({test::built_program("sorvane-convert"), folder},
                          test::ProcessOptions{{"HOME=" + home.path()}, "", "", 30s});
    EXPECT_NE(again.out.find("0개 성공, 0개 실패"), std::string::npos) << again.out;
}

} // namespace
} // namespace sorvane
