/*
 * Runs the scan from a terminal and turns its outcome into an exit status. The arguments are
 * parsed first, then the target is checked, and only then does print_report() walk it with the
 * chosen report type. Reports go to `out` and the messages written here go to `err`, so a script
 * can read the JSON undisturbed.
 */
#include "app/scan/scan_command.h"

#include "app/scan/nfd_scan.h"
#include "app/scan/nfd_scan_json.h"
#include "app/scan/nfd_scan_report.h"
#include "app/scan/terminal_scan_report.h"
#include "shared/command_line.h"

#include <dirent.h>
#include <memory>
#include <optional>
#include <ostream>
#include <sys/stat.h>

namespace sorvane {
namespace {

constexpr const char* kUsage = "사용법: sorvane-scan [옵션] [폴더]\n"
                               "폴더(기본: 현재 폴더) 안에서 Windows로 보내면 깨질 수 있는 NFD 이름을 찾아 "
                               "보고합니다. 아무것도 바꾸지 않습니다.\n"
                               "  --json          스크립트용 JSON으로 출력\n"
                               "  -h, --help      이 도움말\n"
                               "  -V, --version   프로그램 이름과 버전\n"
                               "종료 상태: 0 위험 항목 없음, 1 위험 항목 있음, 2 오류\n";

const CommandSyntax kSyntax{.program = "sorvane-scan",
                            .usage = kUsage,
                            .flags = {{0, "json"}},
                            .max_operands = 1,
                            .too_many_operands = "검사할 폴더는 하나만 지정할 수 있습니다"};

// The scan skips folders it cannot list; the target itself must be listable, or the
// report would claim a clean tree it never saw.
bool listable(const std::string& folder) {
    // The unique_ptr closes the folder on return and does not call closedir() on null.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    return dir != nullptr;
}

// Scans and prints the report as the walk goes.
template <typename Report> int print_report(const std::string& target, std::ostream& out, std::ostream& err) {
    // Report is a template parameter because ScanSink declares only found(); write() has to be
    // called on the concrete type.
    Report report;
    const std::optional<ScanCounts> counts = scan_nfd_names(target, report);
    if (!counts) {
        err << "sorvane-scan: 폴더나 일반 파일이 아닙니다: " << printable_line(target) << '\n';
        return ScanError;
    }
    const bool complete = report.write(*counts, out);
    // Flushing before the test brings out errors that buffered output would otherwise hide, such
    // as a full disk.
    out.flush();
    if (!complete || !out) {
        err << "sorvane-scan: 출력을 쓸 수 없습니다\n";
        return ScanError;
    }
    // Names that are not UTF-8 count too, so one of them gives status 1 even when every other name
    // is safe.
    return counts->all_at_risk() == 0 ? ScanNothingAtRisk : ScanSomethingAtRisk;
}

int report(const std::string& target, bool json, std::ostream& out, std::ostream& err) {
    return json ? print_report<JsonScanReport>(target, out, err)
                : print_report<TerminalScanReport>(target, out, err);
}

} // namespace

int run_scan_command(const std::vector<std::string>& arguments, const std::string& default_target,
                     std::ostream& out, std::ostream& err) {
    const CommandLine line = parse_command_line(kSyntax, arguments);
    // A negative status means that nothing was answered and the scan should go on; 0 ends the
    // command with success and anything above it becomes ScanError.
    if (const int status = answer_command_line(kSyntax, line, out, err); status >= 0) {
        return status == 0 ? ScanNothingAtRisk : ScanError;
    }
    const std::string target = line.operands.empty() ? default_target : line.operands.front();
    struct stat status {};
    // stat() follows symbolic links, so a link to a folder is checked as that folder.
    if (::stat(target.c_str(), &status) != 0) {
        err << "sorvane-scan: 찾을 수 없습니다: " << printable_line(target) << '\n';
        return ScanError;
    }
    // Only folders are tested, as opendir() would fail on a regular file, which is a valid target.
    // Other kinds of file are left to the scan, whose empty result print_report() reports as an
    // error.
    if (S_ISDIR(status.st_mode) && !listable(target)) {
        err << "sorvane-scan: 읽을 수 없습니다: " << printable_line(target) << '\n';
        return ScanError;
    }
    return report(target, line.has("json"), out, err);
}

} // namespace sorvane
