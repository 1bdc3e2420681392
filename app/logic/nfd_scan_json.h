// The NFD scan's result as JSON, for scripts that call the scan from a terminal.
#pragma once

#include "app/logic/nfd_scan_result.h"

#include <nlohmann/json.hpp>

namespace sorvane {

// {"target", "total", "hidden", "office_temp", "hangul", "safe_count", "at_risk_count",
//  "at_risk": [entry...], "safe": [entry...]}, an entry being {"path", "name",
// "folder", "category": "normal" | "hidden" | "office_temp"}. JSON text must be UTF-8,
// so a path that is not has its bad bytes written as "\xNN" and carries its exact
// bytes beside it in hexadecimal ("path_bytes"; "target_bytes" for the target).
nlohmann::ordered_json scan_report_json(const NfdScanResult& result);

} // namespace sorvane
