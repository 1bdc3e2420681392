#include "app/manual_tools/manual_tools_controller.h"
#include "app/widgets/qt_bridges.h"

#include "app/logic/dangerous_path.h"
#include "app/logic/failed_items.h"
#include "app/logic/nfd_scan_report.h"
#include "app/logic/single_file_conversion.h"
#include "app/main_window/user_prompts.h"
#include "converter/conversion_log.h"
#include "converter/folder_converter.h"
#include "shared/paths.h"

#include <QFile>

#include <exception>
#include <optional>

namespace sorvane {

using converter::ConversionResult;
using converter::convert_to_nfc;
using converter::write_event_log;
using Icon = UserPrompts::Icon;

namespace {

void write_event_block(const ConversionResult& result, const std::string& target_path) {
    if (!result.converted_files.empty() || !result.failed_files.empty()) {
        write_event_log(result.converted_files, result.failed_files, target_path);
    }
}

QString counted(std::size_t n) {
    return QString::number(n) + QStringLiteral("개");
}

const QString kFailureHint = QStringLiteral("실패 파일/사유는 아래 상세보기를 확인해주세요.");

} // namespace

ManualToolsController::ManualToolsController(std::string home, UserPrompts& prompts, QObject* parent)
    : QObject(parent), home_(std::move(home)), prompts_(prompts) {}

QString ManualToolsController::desktop() const {
    return path_to_qstring(join_path(home_, "Desktop"));
}

// Folders in dangerous places are never converted; files anywhere are.
bool ManualToolsController::refuses_folder(const std::string& path) {
    const PathVerdict verdict = is_dangerous_path(path, home_);
    if (verdict.refused) {
        prompts_.show_message(Icon::Warning, QStringLiteral("차단된 경로"),
                              QStringLiteral("이 경로는 안전을 위해 변환할 수 없습니다.\n\n") +
                                  utf8_to_qstring(verdict.reason));
    }
    return verdict.refused;
}

void ManualToolsController::convert_chosen() {
    const std::optional<QString> chosen =
        prompts_.choose_file_or_folder(QStringLiteral("수동 변환할 대상 선택"), desktop());
    if (!chosen) {
        return;
    }
    const std::string path = qstring_to_path(*chosen);
    const bool folder = directory_exists(path);
    if (folder && refuses_folder(path)) {
        return;
    }
    const QString target_type = folder ? QStringLiteral("폴더") : QStringLiteral("파일");
    if (!prompts_.confirm(QStringLiteral("다음 %1를 수동으로 변환하시겠습니까?\n\n").arg(target_type) +
                          *chosen)) {
        return;
    }
    run_conversion(*chosen);
}

void ManualToolsController::run_conversion(const QString& target_path) {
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
    const QString target_type = folder ? QStringLiteral("폴더") : QStringLiteral("파일");
    try {
        const ConversionResult result = folder ? convert_to_nfc(path) : convert_single_file_to_nfc(path);
        write_event_block(result, path);
        const std::size_t n = result.converted_files.size();
        const std::size_t m = result.failed_files.size();
        const QString details = utf8_to_qstring(format_failed_items(result.failed_files.to_vector()));
        if (n != 0) {
            QString message = QStringLiteral("%1 파일이 NFC로 변환되었습니다.").arg(counted(n));
            if (m != 0) {
                message += QStringLiteral(" (%1 실패) / 예: ").arg(counted(m)) +
                           utf8_to_qstring(result.failed_files.front());
            }
            emit announce(QStringLiteral("소르바네 변환 완료"), message, NotificationKind::Info);
            prompts_.show_message(Icon::Information, QStringLiteral("완료"),
                                  QStringLiteral("선택한 %1 변환이 완료되었습니다.\n\n변환: %2\n실패: %3\n\n")
                                          .arg(target_type, counted(n), counted(m)) +
                                      target_path,
                                  m != 0 ? kFailureHint : QString(), details);
        } else if (m != 0) {
            emit announce(QStringLiteral("소르바네 변환 실패"),
                          QStringLiteral("%1 파일 변환 실패 / 예: ").arg(counted(m)) +
                              utf8_to_qstring(result.failed_files.front()),
                          NotificationKind::Warning);
            prompts_.show_message(
                Icon::Warning, QStringLiteral("부분 실패"),
                QStringLiteral("일부 파일 변환에 실패했습니다.\n\n실패: %1").arg(counted(m)), kFailureHint,
                details);
        } else {
            prompts_.show_message(
                Icon::Information, QStringLiteral("완료"),
                QStringLiteral("변환할 파일이 없습니다.\n(이미 모든 파일이 NFC 형태입니다)"));
        }
    } catch (const std::exception& error) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("변환 중 오류 발생: ") + utf8_to_qstring(error.what()));
    }
}

void ManualToolsController::convert_watched_folder(const QString& folder_path) {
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
    try {
        const ConversionResult result = convert_to_nfc(path);
        write_event_block(result, path);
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
                              QStringLiteral("변환: %1\n실패: %2").arg(counted(n), counted(m)));
        // A renamed folder inside may have been a watched one: the list flags it.
        emit watchedFoldersTouched();
    } catch (const std::exception& error) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("변환 중 오류: ") + utf8_to_qstring(error.what()));
    }
}

void ManualToolsController::scan_chosen() {
    const std::optional<QString> chosen =
        prompts_.choose_file_or_folder(QStringLiteral("검사할 대상 선택"), desktop());
    if (!chosen) {
        return;
    }
    UserPrompts::ScanReport report;
    try {
        const std::optional<NfdScanResult> result = scan_nfd_names(qstring_to_path(*chosen));
        if (!result) {
            prompts_.show_message(Icon::Warning, QStringLiteral("오류"),
                                  QStringLiteral("검사 대상을 찾을 수 없습니다.\n\n") + *chosen);
            return;
        }
        report.at_risk = !result->at_risk.empty();
        report.text = utf8_to_qstring(scan_main_text(*result));
        report.informative = utf8_to_qstring(scan_informative_text(*result));
        report.details = utf8_to_qstring(scan_details(*result));
    } catch (const std::exception& error) {
        prompts_.show_message(Icon::Critical, QStringLiteral("오류"),
                              QStringLiteral("NFD 파일 검사 중 오류가 발생했습니다.\n\n") +
                                  utf8_to_qstring(error.what()));
        return;
    }
    if (prompts_.scan_result(report) == UserPrompts::ScanAnswer::Convert) {
        run_conversion(*chosen);
    }
}

} // namespace sorvane
