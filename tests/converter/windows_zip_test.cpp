// A zip made on Korean Windows, extracted by the real unzip: its names arrive as CP949
// bytes. The scan reports them, and the converter renames them when asked, as a user
// would do it in a terminal.
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;

void put16(std::string& out, std::uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// A zip of empty entries as Windows' compressor writes it on NTFS: names in the
// system's code page, no UTF-8 flag. Names ending in "/" are folders.
std::string windows_zip(const std::vector<std::string>& names) {
    constexpr std::uint16_t kMadeOnNtfs = (10 << 8) | 20;
    constexpr std::uint16_t kDosDate = 0x21; // 1980-01-01
    std::string local;
    std::string central;
    for (const std::string& name : names) {
        const auto offset = static_cast<std::uint32_t>(local.size());
        const auto length = static_cast<std::uint16_t>(name.size());
        put32(local, 0x04034b50);
        for (const std::uint16_t field :
             {std::uint16_t{10}, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, kDosDate}) {
            put16(local, field);
        }
        put32(local, 0); // crc of nothing
        put32(local, 0);
        put32(local, 0);
        put16(local, length);
        put16(local, 0);
        local += name;

        put32(central, 0x02014b50);
        for (const std::uint16_t field : {kMadeOnNtfs, std::uint16_t{10}, std::uint16_t{0}, std::uint16_t{0},
                                          std::uint16_t{0}, kDosDate}) {
            put16(central, field);
        }
        put32(central, 0);
        put32(central, 0);
        put32(central, 0);
        for (const std::uint16_t field :
             {length, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0}}) {
            put16(central, field);
        }
        put32(central, name.ends_with('/') ? 0x10 : 0x20);
        put32(central, offset);
        central += name;
    }
    std::string zip = local + central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<std::uint16_t>(names.size()));
    put16(zip, static_cast<std::uint16_t>(names.size()));
    put32(zip, static_cast<std::uint32_t>(central.size()));
    put32(zip, static_cast<std::uint32_t>(local.size()));
    put16(zip, 0);
    return zip;
}

TEST(WindowsZip, NamesFromWindowsAreFoundAndConvertedOnRequest) {
    test::TempHome home;
    // "보고서.hwp", "한글/" and "한글/사진.jpg" in CP949.
    const std::string report = "\xba\xb8\xb0\xed\xbc\xad.hwp";
    const std::string folder = "\xc7\xd1\xb1\xdb";
    const std::string photo = "\xbb\xe7\xc1\xf8.jpg";
    const std::string zip = home.path() + "/from-windows.zip";
    test::write_text(zip, windows_zip({report, folder + "/", folder + "/" + photo}));
    const std::string target = home.make_dir("Downloads");
    const test::ProcessOptions options{{"HOME=" + home.path()}, "", "", 60s};
    const test::ProcessResult unzipped =
        test::run_process({"/usr/bin/unzip", "-q", zip, "-d", target}, options);
    ASSERT_EQ(unzipped.exit_code, 0) << unzipped.out << unzipped.err;
    ASSERT_EQ(test::list_names(target), (std::vector<std::string>{report, folder}));

    const auto scan = [&] {
        return test::run_process({test::built_program("sorvane-scan"), target}, options);
    };
    const test::ProcessResult before = scan();
    EXPECT_EQ(before.exit_code, 1);
    EXPECT_NE(before.out.find("(CP949로 읽으면: 보고서.hwp)"), std::string::npos) << before.out;
    EXPECT_NE(before.out.find("(CP949로 읽으면: 사진.jpg)"), std::string::npos) << before.out;
    EXPECT_EQ(before.out.find("한글이 포함된 파일/폴더가 없습니다"), std::string::npos) << before.out;

    // Without the option nothing changes, and the run says what it left.
    const test::ProcessResult plain =
        test::run_process({test::built_program("sorvane-convert"), target}, options);
    EXPECT_EQ(test::list_names(target), (std::vector<std::string>{report, folder}));
    EXPECT_NE(plain.out.find("--from-cp949"), std::string::npos) << plain.out;

    const test::ProcessResult converted =
        test::run_process({test::built_program("sorvane-convert"), "--from-cp949", target}, options);
    EXPECT_EQ(converted.exit_code, 0) << converted.out << converted.err;
    EXPECT_EQ(test::list_names(target), (std::vector<std::string>{"보고서.hwp", "한글"}));
    EXPECT_EQ(test::list_names(target + "/한글"), std::vector<std::string>{"사진.jpg"});
    EXPECT_EQ(scan().exit_code, 0);
}

} // namespace
} // namespace sorvane
