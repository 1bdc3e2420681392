/*
 * Parses the command line, converts or previews each target folder in turn and merges the outcomes
 * into one exit status. run_convert_command builds the settings once and hands the folders to one
 * ConvertCommand, which checks the path, runs convert_to_nfc and hears of events through a
 * callback during the walk. Output then goes one of two ways: a dry run feeds a single
 * DryRunReport kept across the folders, while a real run writes the log, notifies and prints a
 * completion line. After the last folder, or an interrupted one, finish() closes the report.
 */
#include "converter/convert_command.h"

#include "converter/conversion_log.h"
#include "converter/dry_run_report.h"
#include "converter/folder_converter.h"
#include "converter/notification.h"
#include "shared/command_line.h"
#include "shared/dangerous_path.h"
#include "shared/log_format.h"
#include "shared/paths.h"

#include <optional>
#include <ostream>

namespace sorvane::converter {
namespace {

constexpr const char* kUsage =
    "사용법: sorvane-convert [옵션] [폴더...]\n"
    "폴더(기본: 현재 폴더) 안의 이름을 NFC로 바꿉니다. 폴더마다 차례로 변환하고 결과 줄을 "
    "출력합니다.\n"
    "  -n, --dry-run   아무것도 바꾸지 않고, 바꿀 이름과 충돌을 미리 보여줌\n"
    "      --json      미리 보기를 JSON으로 출력 (--dry-run과 함께)\n"
    "      --from-cp949\n"
    "                  Windows의 CP949 이름도 UTF-8로 바꿈\n"
    "      --force     차단된 경로도 변환\n"
    "  -h, --help      이 도움말\n"
    "  -V, --version   프로그램 이름과 버전\n"
    "숨김 이름, ~$ 파일, .py/.pyc, 심볼릭 링크, .app 번들, 저장소(.git 등)는 건너뜁니다.\n"
    "종료 상태: 0 모두 변환, 1 실패(대상 없음, 차단, 변환 실패), 2 잘못된 사용법, "
    "130/143 중단됨\n";

// The long names are the keys that run_convert_command passes to line.has(), so a renamed option
// must change in both places and in the usage text.
const CommandSyntax kSyntax{.program = "sorvane-convert",
                            .usage = kUsage,
                            .flags = {{'n', "dry-run"}, {0, "json"}, {0, "from-cp949"}, {0, "force"}}};

constexpr int kFailed = 1;

struct Settings {
    bool dry_run = false;
    bool json = false;
    bool from_cp949 = false;
    bool force = false;
};

// Silent when both counts are 0. With 3 converted and 1 failed the success title is used and " (1개
// 실패)" is added; the failure title needs 0 converted.
void announce(size_t converted, size_t failed, std::ostream& out) {
    if (converted != 0) {
        std::string message = std::to_string(converted) + "개 파일이 NFC로 변환되었습니다.";
        if (failed != 0) {
            message += " (" + std::to_string(failed) + "개 실패)";
        }
        show_notification("소르바네 변환 완료", message, out);
    } else if (failed != 0) {
        show_notification("소르바네 변환 실패", std::to_string(failed) + "개 파일 변환 실패", out);
    }
}

// "NFC 변환 완료: n개 성공, m개 실패", and what the run left alone in parentheses when
// it left something.
std::string completion_line(const RunResult& result) {
    std::string line = "NFC 변환 완료: " + std::to_string(result.converted_files.size()) + "개 성공, " +
                       std::to_string(result.failed_files.size()) + "개 실패";
    std::string notes;
    if (result.repositories_skipped != 0) {
        notes += "저장소 " + std::to_string(result.repositories_skipped) + "개 건너뜀";
    }
    // The comma is added just when the repository note came first: 2 repositories and 5 names give
    // "저장소 2개 건너뜀, CP949 이름 5개는 ...".
    if (result.legacy_names_seen != 0) {
        notes += notes.empty() ? "" : ", ";
        notes += "CP949 이름 " + std::to_string(result.legacy_names_seen) +
                 "개는 그대로 둠: --from-cp949로 변환할 수 있습니다";
    }
    return notes.empty() ? line : line + " (" + notes + ")";
}

std::ostream& error_line(std::ostream& err) {
    return err << kSyntax.program << ": ";
}

// Carries the state of one command across its folders. It keeps references to the streams and the
// bare stop pointer, so these must outlive it. report_ is filled exactly when dry_run is set, and
// the methods use it to tell the two modes apart.
class ConvertCommand {
public:
    ConvertCommand(const Settings& settings, std::ostream& out, std::ostream& err, const StopRequest* stop)
        : settings_(settings), out_(out), err_(err), stop_(stop) {
        if (settings_.dry_run) {
            report_.emplace(settings_.json, settings_.from_cp949, out_);
        }
    }

    // The status of this folder's run; ends the whole command when the run was stopped.
    int convert(const std::string& target) {
        // Opened before the checks, so a missing or refused folder has its place in the report
        // too; each return below is preceded by the matching end_folder.
        if (report_) {
            report_->begin_folder(target);
        }
        if (!path_exists(target)) {
            // Logged as it always was; a dry run writes no log.
            if (!settings_.dry_run) {
                write_log("오류: 디렉토리를 찾을 수 없음 - " + target);
            }
            error_line(err_) << "디렉토리를 찾을 수 없음: " << terminal_safe_text(target) << '\n';
            return not_walked("디렉토리를 찾을 수 없음");
        }
        if (!settings_.force && directory_exists(target)) {
            const PathVerdict verdict = is_dangerous_path(target, home_directory());
            if (verdict.refused) {
                error_line(err_) << "차단된 경로: 이 경로는 안전을 위해 변환할 수 없습니다.\n"
                                 << verdict.reason << "\n(--force로 변환할 수 있습니다)\n";
                return not_walked("차단된 경로: " + verdict.reason);
            }
        }
        ConversionOptions options;
        // The run gets the address of the flag, not its present value, so a stop requested during
        // the walk can still be seen.
        options.stop = stop_ != nullptr ? &stop_->requested : nullptr;
        options.from_cp949 = settings_.from_cp949;
        options.dry_run = settings_.dry_run;
        options.on_event = [this](const ConversionEvent& event) { tell(event); };
        const RunResult result = convert_to_nfc(target, options);
        // Logged before anything is announced: if the write throws, no completion line claims
        // success.
        if (!settings_.dry_run && result.has_events()) {
            write_event_log(result, target);
        }
        if (report_) {
            report_->end_folder(result, completion_line(result));
        } else {
            announce(result.converted_files.size(), result.failed_files.size(), out_);
            out_ << completion_line(result) << '\n';
        }
        out_.flush();
        // A stop outranks failed names in the status. stop_ is used without a null check, which
        // relies on a run being interrupted only when it was given a stop flag.
        if (result.interrupted) {
            interrupted_ = true;
            return stop_->exit_status();
        }
        // A folder that could not be listed counts as a failure even when no rename failed;
        // skipped repositories and untouched CP949 names do not.
        return result.failed_files.empty() && result.listing_failures == 0 ? 0 : kFailed;
    }

    bool interrupted() const { return interrupted_; }

    void finish() {
        if (report_) {
            report_->finish();
        }
    }

private:
    // The empty result gives the report the usual ending with 0 successes and 0 failures. In a
    // real run only the status is returned, as the caller has already written the error.
    int not_walked(const std::string& reason) {
        if (report_) {
            report_->folder_not_walked(reason);
            report_->end_folder({}, completion_line({}));
        }
        return kFailed;
    }

    // Listing errors go to the error stream in both modes. A dry run also passes every event to
    // the report, so the skipped-repository line is printed directly just in a real run.
    void tell(const ConversionEvent& event) {
        if (event.kind == ConversionEvent::Kind::ListingFailed) {
            error_line(err_) << "디렉토리 처리 중 오류 발생: " << terminal_safe_text(event.error) << '\n';
        }
        if (report_) {
            report_->add(event);
        } else if (event.kind == ConversionEvent::Kind::RepositorySkipped) {
            out_ << terminal_safe_text(event.path) << ": 저장소 폴더는 건너뜀\n";
        }
    }

    const Settings settings_;
    std::ostream& out_;
    std::ostream& err_;
    const StopRequest* stop_;
    std::optional<DryRunReport> report_;
    bool interrupted_ = false;
};

} // namespace

int run_convert_command(const std::vector<std::string>& arguments, const std::string& default_target,
                        std::ostream& out, std::ostream& err, const StopRequest* stop) {
    CommandLine line = parse_command_line(kSyntax, arguments);
    // Checked only when the parser chose to run, so a request for help or an earlier usage error
    // keeps its own answer.
    if (line.outcome == CommandLine::Outcome::Run && line.has("json") && !line.has("dry-run")) {
        line.outcome = CommandLine::Outcome::UsageError;
        line.error = "sorvane-convert: --json은 --dry-run과 함께만 쓸 수 있습니다";
    }
    // A negative status means the command line was not answered here and the run goes on.
    if (const int status = answer_command_line(kSyntax, line, out, err); status >= 0) {
        return status;
    }
    const Settings settings{.dry_run = line.has("dry-run"),
                            .json = line.has("json"),
                            .from_cp949 = line.has("from-cp949"),
                            .force = line.has("force")};
    const std::vector<std::string> targets =
        line.operands.empty() ? std::vector<std::string>{default_target} : line.operands;
    ConvertCommand command(settings, out, err, stop);
    int status = 0;
    try {
        for (const std::string& target : targets) {
            const int folder_status = command.convert(target);
            if (command.interrupted()) {
                command.finish();
                return folder_status;
            }
            // The worst status is kept: folders ending 0, 1, 0 give 1.
            status = std::max(status, folder_status);
        }
    } catch (const LogWriteError& error) {
        // Ends the command at once: later folders are not tried, and earlier ones stay converted.
        // No report is left open, since convert() writes the log only in a real run.
        err << error.what() << '\n';
        return kFailed;
    }
    command.finish();
    return status;
}

} // namespace sorvane::converter
