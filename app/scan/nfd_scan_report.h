// The texts of the NFD scan's result box (the main text with the counts, the hint below
// it and the details listing the names at risk, those that are not UTF-8 and the safe
// ones), and the pieces of the same report for a terminal.
#pragma once

#include "app/scan/nfd_scan_result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

// "  (숨김파일 N개 포함, Office 임시파일(~$) M개 포함)", or empty when neither was found.
std::string scan_summary_suffix(const ScanCounts& counts);

std::string scan_main_text(const ScanCounts& counts);

// Empty when the box has no informative text (no Hangul names at all).
std::string scan_informative_text(const ScanCounts& counts);

// Whether "변환하기" has something to do: names the converter renames, or names that
// read as CP949 (converted with the conversion's CP949 option).
bool scan_offers_conversion(const ScanCounts& counts);

// At most `max_items` names per list; names and the path are shown with bytes that are
// not UTF-8 written as "\xNN".
std::string scan_details(const NfdScanResult& result, std::size_t max_items = 50);

// The text as a terminal line shows it: bytes that are not UTF-8, control characters
// (C0, DEL, C1), the line and paragraph separators and the bidirectional controls
// written as "\xNN", so that it always stays on one line and in its order.
std::string printable_line(std::string_view text);

// The headings of the report's lists.
inline constexpr std::string_view kAtRiskHeading = "=== Windows에서 깨질 가능성이 있는 항목 ===";
inline constexpr std::string_view kNotUtf8Heading = "=== UTF-8이 아닌 이름 (Windows에서 깨짐) ===";

// One line of a list: "  [파일] " or "  [폴더] ", the name or path as shown, what a name
// that is not UTF-8 reads as, and the category's tag.
std::string scan_item_line(bool is_directory, ScanCategory category, std::string_view shown,
                           std::string_view cp949_shown, bool not_utf8);
// The same line appended to `out`.
void append_scan_item_line(std::string& out, bool is_directory, ScanCategory category, std::string_view shown,
                           std::string_view cp949_shown, bool not_utf8);

} // namespace sorvane
