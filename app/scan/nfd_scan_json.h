// The NFD scan's result as JSON, for scripts that call the scan from a terminal,
// written as the walk goes (the lists wait in spools until the counts are known), in
// the layout of a JSON library's two-space indentation.
#pragma once

#include "app/scan/nfd_scan_result.h"
#include "app/scan/report_spool.h"
#include "app/scan/scan_sink.h"

#include <iosfwd>
#include <string>

namespace sorvane {

// {"target", "total", "hidden", "office_temp", "hangul", "safe_count", "at_risk_count",
//  "at_risk": [entry...], "safe": [entry...], "not_utf8_count", "cp949_count",
//  "repositories_skipped", "not_utf8": [entry...]}, an entry being {"path", "name",
// "folder", "category": "normal" | "hidden" | "office_temp"}. JSON text must be UTF-8,
// so a path that is not has its bad bytes written as "\xNN" and carries its exact
// bytes beside it in hexadecimal ("path_bytes"; "target_bytes" for the target). An
// entry of "not_utf8" has "name" in its CP949 reading where it has one, and "cp949"
// (true or false) last.
class JsonScanReport : public ScanSink {
public:
    void found(const ScanItem& item) override;

    // The whole object and a line feed. False when a spool failed.
    bool write(const ScanCounts& counts, std::ostream& out);

private:
    ReportSpool at_risk_;
    ReportSpool safe_;
    ReportSpool not_utf8_;
    std::string entry_;
};

} // namespace sorvane
