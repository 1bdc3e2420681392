// The command line of the report-only scan: `sorvane-scan [folder] [--json]`. It runs
// the window's NFD scan and prints its report; it never changes anything.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace sorvane {

enum ScanExitStatus : int { ScanNothingAtRisk = 0, ScanSomethingAtRisk = 1, ScanError = 2 };

// Scans the folder (or file) named by the argument, or `default_target` when there is
// none, and prints the report on `out`: plain text, or JSON with "--json". -h/--help
// prints the usage, -V/--version the version. A missing or unreadable target, a bad
// option or a second target
// prints a message on `err` and returns kScanError.
int run_scan_command(const std::vector<std::string>& arguments, const std::string& default_target,
                     std::ostream& out, std::ostream& err);

} // namespace sorvane
