/*
 * Sorts each finding into one of two spools as it arrives, then prints both lists between the
 * counts and the scanned path once the counts are known. Safe items are dropped at the door.
 */
#include "app/scan/terminal_scan_report.h"

#include "app/scan/nfd_scan_report.h"

#include <ostream>

namespace sorvane {

void TerminalScanReport::found(const ScanItem& item) {
    if (item.verdict == ScanVerdict::Safe) {
        return;
    }
    const bool not_utf8 = item.verdict == ScanVerdict::NotUtf8;
    line_.clear(); // reused, so its buffer is allocated once
    append_scan_item_line(line_, item.is_directory, item.category, printable_line(item.path),
                          not_utf8 ? printable_line(item.cp949_name) : std::string(), not_utf8);
    line_ += '\n';
    (not_utf8 ? not_utf8_ : at_risk_).append(line_);
}

bool TerminalScanReport::write(const ScanCounts& counts, std::ostream& out) {
    out << scan_main_text(counts) << "\n\n";
    bool copied = true;
    for (auto [spool, heading] :
         {std::pair{&at_risk_, kAtRiskHeading}, std::pair{&not_utf8_, kNotUtf8Heading}}) {
        if (!spool->empty()) {
            out << heading << '\n';
            // The copy stands before && so that the second list is still written after the first
            // one failed; a failure of either makes the result false.
            copied = spool->copy_to(out) && copied;
            out << '\n';
        }
    }
    out << "검사 경로: " << printable_line(counts.target_path) << '\n';
    return copied;
}

} // namespace sorvane
