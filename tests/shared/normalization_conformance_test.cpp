// The normal forms against Unicode's own conformance data: they equal full NFC and NFD
// on every string that holds nothing from the ranges macOS keeps as they are.
#include "shared/unicode_names.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <unicode/utf8.h>

namespace sorvane {
namespace {

// Compares to_nfc and to_nfd with the expected results in Unicode's normalization test data. The
// file is unpacked through bzcat into memory, and each data line is split into five columns of
// hexadecimal code points, which become UTF-8 strings. Lines with a character from the kept ranges
// in any column are passed over, as full normalization does not apply there. A missing data file
// skips the test, while a short read shows up in the final count.
constexpr const char* kConformanceData = "/usr/share/unicode/NormalizationTest.txt.bz2";

std::string utf8_of_code_points(const std::string& hex_list) {
    std::istringstream in(hex_list);
    std::string out;
    std::string hex;
    while (in >> hex) {
        const auto c = static_cast<UChar32>(std::stoul(hex, nullptr, 16));
        char buffer[4];
        // The macro writes at `length` and moves it on, so it starts at 0 for each code point.
        // Four bytes hold the longest UTF-8 sequence.
        int32_t length = 0;
        U8_APPEND_UNSAFE(reinterpret_cast<uint8_t*>(buffer), length, c);
        out.append(buffer, static_cast<size_t>(length));
    }
    return out;
}

bool holds_kept_character(const std::string& hex_list) {
    std::istringstream in(hex_list);
    std::string hex;
    while (in >> hex) {
        const auto c = std::stoul(hex, nullptr, 16);
        if ((c >= 0x2000 && c <= 0x2FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x2F800 && c <= 0x2FAFF)) {
            return true;
        }
    }
    return false;
}

TEST(NormalizationConformance, FullFormsOutsideTheKeptRanges) {
    if (!std::filesystem::exists(kConformanceData)) {
        GTEST_SKIP() << kConformanceData << " is missing (Debian package unicode-data)";
    }
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        ::popen((std::string("bzcat ") + kConformanceData).c_str(), "r"), ::pclose);
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[65536];
    // A read of 0 bytes ends the loop on an error as well as at the end. If bzcat yields nothing,
    // `checked` stays 0 and the last expectation fails.
    while (const size_t got = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
        text.append(buffer, got);
    }
    std::istringstream data(text);
    std::string line;
    int checked = 0;
    while (std::getline(data, line)) {
        if (line.empty() || line[0] == '#' || line[0] == '@') {
            continue;
        }
        std::vector<std::string> columns;
        std::istringstream fields(line);
        std::string field;
        // Stops after five columns, so the remark that ends a data line is not taken for code
        // points.
        while (columns.size() < 5 && std::getline(fields, field, ';')) {
            columns.push_back(field);
        }
        ASSERT_EQ(columns.size(), 5u) << line;
        bool kept = false;
        for (const auto& column : columns) {
            kept = kept || holds_kept_character(column);
        }
        if (kept) {
            continue;
        }
        std::string c[5];
        for (int i = 0; i < 5; ++i) {
            c[i] = utf8_of_code_points(columns[static_cast<size_t>(i)]);
        }
        SCOPED_TRACE(line);
        // The first three columns are canonically equivalent and share one NFC and one NFD. The
        // last two are compatibility forms, which canonical normalization does not lead back to
        // the source, so they have their own pair.
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(to_nfc(c[i]), c[1]);
            ASSERT_EQ(to_nfd(c[i]), c[2]);
        }
        for (int i = 3; i < 5; ++i) {
            ASSERT_EQ(to_nfc(c[i]), c[3]);
            ASSERT_EQ(to_nfd(c[i]), c[4]);
        }
        ++checked;
    }
    EXPECT_GT(checked, 10000) << "the data file was read only in part";
}

} // namespace
} // namespace sorvane
