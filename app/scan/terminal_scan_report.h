// The NFD scan's report for a terminal, written as the walk goes: the main text with
// the counts, then every name at risk on a line of its own (its whole path, shown with
// printable_line), then every name that is not UTF-8 with its CP949 reading, then the
// scanned path. The lists wait in spools until the counts are known.
#pragma once

#include "app/scan/nfd_scan_result.h"
#include "app/scan/report_spool.h"
#include "app/scan/scan_sink.h"

#include <iosfwd>
#include <string>

namespace sorvane {

class TerminalScanReport : public ScanSink {
public:
    void found(const ScanItem& item) override;

    // The whole report, ending with a line feed. False when a spool failed.
    bool write(const ScanCounts& counts, std::ostream& out);

private:
    ReportSpool at_risk_;
    ReportSpool not_utf8_;
    std::string line_;
};

} // namespace sorvane
