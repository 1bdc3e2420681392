// The texts of the NFD scan's result box (the main text with the counts, the hint below
// it and the details listing the names at risk and the safe ones), and the same report
// for a terminal.
#pragma once

#include "app/logic/nfd_scan.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

// "  (숨김파일 N개 포함, Office 임시파일(~$) M개 포함)", or empty when neither was found.
std::string scan_summary_suffix(const NfdScanResult& result);

std::string scan_main_text(const NfdScanResult& result);

// Empty when the box has no informative text (no Hangul names at all).
std::string scan_informative_text(const NfdScanResult& result);

// At most `max_items` names per list; names and the path are shown with bytes that are
// not UTF-8 written as "\xNN".
std::string scan_details(const NfdScanResult& result, std::size_t max_items = 50);

// The text with bytes that are not UTF-8 and control characters (line breaks, tabs,
// escape) written as "\xNN", so that it always stays on one line of a terminal.
std::string printable_line(std::string_view text);

// The report for a terminal: the main text with the counts, then every name at risk on
// a line of its own (its whole path, shown with printable_line), then the scanned path.
// Ends with a line feed.
std::string scan_terminal_report(const NfdScanResult& result);

} // namespace sorvane
