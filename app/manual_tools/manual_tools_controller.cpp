/*
 * Takes a target through choice, checks and confirmation, hands the long work to a worker on its
 * own thread, and turns the result into boxes and announcements. The public entry points end in
 * start() or start_paths(), which record the run in flow_ and the target_ fields and post one job.
 * The worker's queued signal then brings control back to on_converted() or on_scanned(), which
 * call finish() before they report. The target fields outlive finish(), since the reports and the
 * scan's conversion step read them, so they must be filled before a job is posted.
 */
#include "app/manual_tools/manual_tools_controller.h"
#include "app/base/qt_bridges.h"

#include "app/base/user_prompts.h"
#include "app/conversion/failed_items.h"
#include "app/conversion/single_file_conversion.h"
#include "app/scan/nfd_scan_report.h"
#include "shared/dangerous_path.h"
#include "shared/paths.h"

#include <exception>
#include <optional>

namespace sorvane {

using converter::RunResult;
using Icon = UserPrompts::Icon;

namespace {

// The count with its Korean counter attached, so 3 gives "3개"; message texts that use it must not
// add the counter again.
QString counted(std::size_t n) {
    return QString::number(n) + QStringLiteral("개");
}

// The cancelled line carries its own two leading line breaks, so it can be appended to a finished
// text, and an empty string can take its place when the run was not cancelled.
const QString kFailureHint = QStringLiteral("실패 파일/사유는 아래 상세보기를 확인해주세요.");
const QString kCancelledLine = QStringLiteral("\n\n사용자가 취소했습니다.");

} // namespace

ManualToolsController::ManualToolsController(std::string home, UserPrompts& prompts, QObject* parent)
    : QObject(parent), home_(std::move(home)), prompts_(prompts), thread_(QStringLiteral("manual tools")) {
    // Made in the body, not in the initializer list: worker_ is declared before thread_, so the
    // stop flag it refers to does not exist until thread_ has been built. The same order makes the
    // thread end before the worker is destroyed.
    worker_ = std::make_unique<ManualToolsWorker>(thread_.stop_flag());
    // The worker emits on the worker thread; each signal reaches this thread queued.
    connect(
        worker_.get(), &ManualToolsWorker::progressed, this,
        [this](const RunProgress& progress) {
            emit progressed(progress.examined, progress.renamed, progress.failed, progress.folder);
        },
        Qt::QueuedConnection);
    // Queued, so the slot runs on the controller's thread and may open boxes and change flow_
    // without a lock.
    connect(worker_.get(), &ManualToolsWorker::converted, this, &ManualToolsController::on_converted,
            Qt::QueuedConnection);
    connect(worker_.get(), &ManualToolsWorker::scanned, this, &ManualToolsController::on_scanned,
            Qt::QueuedConnection);
}

// The thread's end stops a run between two entries and waits for it.
ManualToolsController::~ManualToolsController() = default;

QString ManualToolsController::desktop() const {
    return path_to_qstring(join_path(home_, "Desktop"));
}

// Only raises the flag. flow_ stays as it is until the worker's result arrives, so busy() remains
// true while the run winds down.
void ManualToolsController::cancel() {
    if (busy()) {
        thread_.request_stop();
    }
}

// One long run at a time: two runs over one tree would race for the same names.
bool ManualToolsController::refuses_while_busy() {
    if (busy()) {
        prompts_.show_message(Icon::Warning, QStringLiteral("작업 진행 중"),
                              QStringLiteral("다른 작업이 진행 중입니다. 끝난 뒤 다시 시도해 주세요."));
    }
    return busy();
}

// Clears target_type_, which a run over several paths may have left behind; otherwise the next
// single-target report would use the old kind word. For a conversion, target_is_folder_ and
// from_cp949_ must already be set by the caller.
void ManualToolsController::start(Flow flow, const QString& target_path) {
    target_type_.clear();
    flow_ = flow;
    target_ = target_path;
    // A stop requested for the previous run stays raised until it is cleared; left in place, it
    // would cancel this run as well.
    thread_.clear_stop();
    emit runStarted(flow == Flow::Scan);
    ManualToolsWorker* const worker = worker_.get();
    if (flow == Flow::Scan) {
        thread_.post([worker, target_path] { worker->scan(target_path); });
    } else {
        // The path and both switches are copied into the job here, so the worker's thread reads
        // none of the controller's fields.
        thread_.post([worker, target_path, folder = target_is_folder_, from_cp949 = from_cp949_] {
            worker->convert(target_path, folder, from_cp949);
        });
    }
}

// Resets flow_ alone. target_, target_is_folder_ and target_type_ keep their values because the
// reports that follow still need them.
void ManualToolsController::finish() {
    flow_ = Flow::Idle;
    emit runFinished();
}

// Folders in dangerous places are never converted; files anywhere are.
bool ManualToolsController::refuses_folder(const std::string& path) {
    // Shows the refusal itself, so a caller that gets true has only to leave the folder out or
    // return. Callers test for a folder first, as the check is not meant for files.
    const PathVerdict verdict = is_dangerous_path(path, home_);
    if (verdict.refused) {
        prompts_.show_message(Icon::Warning, QStringLiteral("차단된 경로"),
                              QStringLiteral("이 경로는 안전을 위해 변환할 수 없습니다.\n\n") +
                                  utf8_to_qstring(verdict.reason));
    }
    return verdict.refused;
}

// An empty result means either busy or cancelled in the chooser; the callers treat both alike and
// return without another message, since the busy box has already been shown.
std::optional<QString> ManualToolsController::choose_target(const QString& title) {
    if (refuses_while_busy()) {
        return std::nullopt;
    }
    return prompts_.choose_file_or_folder(title, desktop());
}

void ManualToolsController::convert_chosen() {
    const std::optional<QString> chosen = choose_target(QStringLiteral("수동 변환할 대상 선택"));
    if (!chosen) {
        return;
    }
    const std::string path = qstring_to_path(*chosen);
    // A path that does not exist counts as a file at this point; run_conversion() tests for
    // existence after the confirmation and reports it there.
    const bool folder = directory_exists(path);
    if (folder && refuses_folder(path)) {
        return;
    }
    const QString target_type = folder ? QStringLiteral("폴더") : QStringLiteral("파일");
    // The path is appended after arg() has done its work, so a "%1" inside a file name is shown as
    // it is and not taken for a placeholder.
    if (!prompts_.confirm(QStringLiteral("다음 %1를 수동으로 변환하시겠습니까?\n\n").arg(target_type) +
                          *chosen)) {
        return;
    }
    run_conversion(*chosen);
}

// Neither asks for confirmation nor tests busy(): its callers have dealt with both, and in the
// scan's case the answer in the result box is the consent. Existence and folder kind are read
// afresh, because the target may have changed while a box was open.
void ManualToolsController::run_conversion(const QString& target_path, bool from_cp949) {
    const std::string path = qstring_to_path(target_path);
    if (!path_exists(path)) {
        prompts_.show_message(Icon::Warning, QStringLiteral("오류"),
                              QStringLiteral("대상을 찾을 수 없습니다.\n\n") + target_path);
        return;
    }
    const bool folder = directory_exists(path);
    // Tested here too: the scan's "변환하기" comes straight to this step.
    if (folder && refuses_folder(path)) {
        return;
    }
    // Both are set before start(), which copies them into the job; set afterwards, the run would
    // use the values of an earlier one.
    target_is_folder_ = folder;
    from_cp949_ = from_cp949;
    start(Flow::ConvertChosen, target_path);
}

// The flow is saved first because finish() sets it to Idle, and the choice of error text and
// report depends on it. finish() comes before any box, so the end of the run is signalled without
// waiting for the user to close one.
void ManualToolsController::on_converted(const ConversionRun& run) {
    const Flow flow = flow_;
    finish();
    if (run.error) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              (flow == Flow::ConvertWatched ? QStringLiteral("변환 중 오류: ")
                                                            : QStringLiteral("변환 중 오류 발생: ")) +
                                  *run.error);
        return;
    }
    // With no error the worker has set the result, so it can be dereferenced from here on.
    if (flow == Flow::ConvertWatched) {
        report_watched(*run.result);
    } else {
        report_chosen(*run.result);
    }
}

// Picks one of three endings from n converted and m failed. With n = 3 and m = 1 it announces
// success with the first failure as an example, then shows the totals; with n = 0 and m = 2 it
// warns; with both zero it says there was nothing to convert.
void ManualToolsController::report_chosen(const RunResult& result) {
    // A run over several paths brings its own kind word; for a single target the word is empty and
    // follows from target_is_folder_.
    const QString target_type = !target_type_.isEmpty() ? target_type_
                                : target_is_folder_     ? QStringLiteral("폴더")
                                                        : QStringLiteral("파일");
    const QString cancelled = result.interrupted ? kCancelledLine : QString();
    const std::size_t n = result.converted_files.size();
    const std::size_t m = result.failed_files.size();
    const QString details = utf8_to_qstring(format_failed_items(result.failed_files.to_vector()));
    // A run cancelled before it renamed or failed anything belongs here too, showing zero counts
    // and the cancelled line but no announcement. In the last branch it would claim that every
    // name is already NFC, which a cancelled run cannot know.
    if (n != 0 || (result.interrupted && m == 0)) {
        if (n != 0) {
            QString message = QStringLiteral("%1 파일이 NFC로 변환되었습니다.").arg(counted(n));
            if (m != 0) {
                message += QStringLiteral(" (%1 실패) / 예: ").arg(counted(m)) +
                           utf8_to_qstring(result.failed_files.front());
            }
            emit announce(QStringLiteral("소르바네 변환 완료"), message, NotificationKind::Info);
        }
        // The three values go into one arg() call and the target is appended afterwards, so
        // percent signs in a path are left alone.
        prompts_.show_message(Icon::Information, QStringLiteral("완료"),
                              QStringLiteral("선택한 %1 변환이 완료되었습니다.\n\n변환: %2\n실패: %3\n\n")
                                      .arg(target_type, counted(n), counted(m)) +
                                  target_ + cancelled,
                              m != 0 ? kFailureHint : QString(), details);
    } else if (m != 0) {
        emit announce(QStringLiteral("소르바네 변환 실패"),
                      QStringLiteral("%1 파일 변환 실패 / 예: ").arg(counted(m)) +
                          utf8_to_qstring(result.failed_files.front()),
                      NotificationKind::Warning);
        prompts_.show_message(Icon::Warning, QStringLiteral("부분 실패"),
                              QStringLiteral("일부 파일 변환에 실패했습니다.\n\n실패: %1").arg(counted(m)) +
                                  cancelled,
                              kFailureHint, details);
    } else {
        prompts_.show_message(Icon::Information, QStringLiteral("완료"),
                              QStringLiteral("변환할 파일이 없습니다.\n(이미 모든 파일이 NFC 형태입니다)"));
    }
}

// Checks existence before the dangerous-path test, then confirms. Flow::ConvertWatched is what
// later leads on_converted() to report_watched().
void ManualToolsController::convert_watched_folder(const QString& folder_path) {
    if (refuses_while_busy()) {
        return;
    }
    const std::string path = qstring_to_path(folder_path);
    if (!directory_exists(path)) {
        prompts_.show_message(Icon::Warning, QStringLiteral("오류"),
                              QStringLiteral("폴더를 찾을 수 없습니다.\n\n") + folder_path);
        return;
    }
    const PathVerdict verdict = is_dangerous_path(path, home_);
    if (verdict.refused) {
        prompts_.show_message(Icon::Warning, QStringLiteral("차단된 경로"), utf8_to_qstring(verdict.reason));
        return;
    }
    if (!prompts_.confirm(QStringLiteral("다음 폴더를 지금 수동 변환하시겠습니까?\n\n") + folder_path)) {
        return;
    }
    target_is_folder_ = true;
    from_cp949_ = false;
    start(Flow::ConvertWatched, folder_path);
}

// The announcement depends on the counts, but the box and the signal do not: with n = 0 and m = 0
// nothing is announced, and the box still shows "0개" twice.
void ManualToolsController::report_watched(const RunResult& result) {
    const std::size_t n = result.converted_files.size();
    const std::size_t m = result.failed_files.size();
    if (n != 0) {
        QString message = QStringLiteral("%1 파일 이름을 변환했습니다.").arg(counted(n));
        if (m != 0) {
            message += QStringLiteral(" (%1 실패)").arg(counted(m));
        }
        emit announce(QStringLiteral("소르바네 변환 완료"), message, NotificationKind::Info);
    } else if (m != 0) {
        emit announce(QStringLiteral("소르바네 변환 실패"),
                      QStringLiteral("%1 실패 / 예: ").arg(counted(m)) +
                          utf8_to_qstring(result.failed_files.front()),
                      NotificationKind::Warning);
    }
    prompts_.show_message(Icon::Information, QStringLiteral("완료"),
                          QStringLiteral("변환: %1\n실패: %2").arg(counted(n), counted(m)) +
                              (result.interrupted ? kCancelledLine : QString()));
    // A renamed folder inside may have been a watched one: the list flags it.
    emit watchedFoldersTouched();
}

void ManualToolsController::scan_chosen() {
    const std::optional<QString> chosen = choose_target(QStringLiteral("검사할 대상 선택"));
    if (!chosen) {
        return;
    }
    // No confirmation is needed, as a scan renames nothing. A target that has vanished comes back
    // as an empty result and is reported in on_scanned().
    start(Flow::Scan, *chosen);
}

void ManualToolsController::on_scanned(const ScanRun& run) {
    finish();
    if (run.error) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("NFD 파일 검사 중 오류가 발생했습니다.\n\n") + *run.error);
        return;
    }
    // The pointer holds an optional, so a scan without an error can still have no result; that
    // case must be ruled out before the fields are read.
    const std::optional<NfdScanResult>& result = *run.result;
    if (!result) {
        prompts_.show_message(Icon::Warning, QStringLiteral("오류"),
                              QStringLiteral("검사 대상을 찾을 수 없습니다.\n\n") + target_);
        return;
    }
    // A partial report would call the tree safe on what it has not seen.
    if (result->interrupted) {
        prompts_.show_message(Icon::Information, QStringLiteral("NFD 파일 검사 결과"),
                              QStringLiteral("사용자가 취소했습니다."));
        return;
    }
    UserPrompts::ScanReport report;
    report.at_risk = result->all_at_risk() != 0;
    report.offers_conversion = scan_offers_conversion(*result);
    report.text = utf8_to_qstring(scan_main_text(*result));
    report.informative = utf8_to_qstring(scan_informative_text(*result));
    report.details = utf8_to_qstring(scan_details(*result));
    // target_ still names the scanned path, as finish() left it in place. With a cp949_count of 2
    // the second argument is true; with 0 the conversion keeps to NFC alone.
    if (prompts_.scan_result(report) == UserPrompts::ScanAnswer::Convert) {
        // The names that read as CP949 were offered too: the same run renames them.
        run_conversion(target_, result->cp949_count != 0);
    }
}

// Sorts the paths before asking anything. Given a, a and a missing b, kept holds a once and
// missing holds b. Missing paths share one box, while each refused folder gets its own from
// refuses_folder() during the loop.
void ManualToolsController::convert_paths(const QStringList& paths) {
    if (paths.isEmpty() || refuses_while_busy()) {
        return;
    }
    QStringList kept;
    QStringList missing;
    for (const QString& target : paths) {
        const std::string path = qstring_to_path(target);
        if (!path_exists(path)) {
            missing << target;
        } else if (kept.contains(target) || (directory_exists(path) && refuses_folder(path))) {
            continue;
        } else {
            kept << target;
        }
    }
    if (!missing.isEmpty()) {
        prompts_.show_message(Icon::Warning, QStringLiteral("오류"),
                              QStringLiteral("대상을 찾을 수 없습니다.\n\n") +
                                  missing.join(QLatin1Char('\n')));
    }
    if (kept.isEmpty()) {
        return;
    }
    // A single remaining path takes the ordinary route, so its box names it as a file or folder
    // and run_conversion() checks it again.
    if (kept.size() == 1) {
        const bool folder = directory_exists(qstring_to_path(kept.first()));
        const QString target_type = folder ? QStringLiteral("폴더") : QStringLiteral("파일");
        if (prompts_.confirm(QStringLiteral("다음 %1를 수동으로 변환하시겠습니까?\n\n").arg(target_type) +
                             kept.first())) {
            run_conversion(kept.first());
        }
        return;
    }
    if (prompts_.confirm(QStringLiteral("다음 %1개 항목을 수동으로 변환하시겠습니까?\n\n").arg(kept.size()) +
                         kept.join(QLatin1Char('\n')))) {
        start_paths(kept);
    }
}

// Does the work of start() for a list, without calling it, because start() would clear the kind
// word. One folder and one file make both flags false, which gives "항목". The caller passes at
// least two paths; an empty list would count as all folders.
void ManualToolsController::start_paths(const QStringList& paths) {
    bool all_folders = true;
    bool all_files = true;
    for (const QString& target : paths) {
        const bool folder = directory_exists(qstring_to_path(target));
        all_folders = all_folders && folder;
        all_files = all_files && !folder;
    }
    // Shares the flow of a chosen target, so on_converted() reports the summed result through
    // report_chosen().
    flow_ = Flow::ConvertChosen;
    target_ = paths.join(QLatin1Char('\n'));
    target_is_folder_ = all_folders;
    target_type_ = all_folders ? QStringLiteral("폴더")
                   : all_files ? QStringLiteral("파일")
                               : QStringLiteral("항목");
    thread_.clear_stop();
    emit runStarted(false);
    thread_.post([worker = worker_.get(), paths] { worker->convert_paths(paths); });
}

} // namespace sorvane
