// The manual tools row: converting a picked file or folder, and the NFD scan; also the
// conversion of a watched folder from its context menu. Everything runs on the UI
// thread, each flow ending in a message box.
#include "app/main_window/main_window.h"

#include "app/dangerous_path.h"
#include "app/failed_items.h"
#include "app/file_or_folder_dialog.h"
#include "app/nfd_scan_report.h"
#include "app/single_file_conversion.h"
#include "converter/conversion_log.h"
#include "converter/folder_converter.h"
#include "shared/paths.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <sys/stat.h>

namespace sorvane {

using converter::ConversionResult;
using converter::convert_to_nfc;
using converter::write_event_log;

namespace {

std::string local_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString text_of(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool is_directory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A message box whose texts are shown as they are: file names are never read as markup.
QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                     const QString& text, const QString& informative = {},
                                     const QString& details = {},
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!informative.isEmpty()) {
        box.setInformativeText(informative);
    }
    if (!details.isEmpty()) {
        box.setDetailedText(details);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool confirmed(QWidget* parent, const QString& question) {
    return show_box(parent, QMessageBox::Question, QStringLiteral("확인"), question, {}, {},
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void write_event_block(const ConversionResult& result, const std::string& target_path) {
    if (!result.converted_files.empty() || !result.failed_files.empty()) {
        write_event_log(result.converted_files, result.failed_files, target_path);
    }
}

// Folders in dangerous places are never converted; files anywhere are.
bool refuses_folder(QWidget* parent, const std::string& path, const std::string& home) {
    const PathVerdict verdict = is_dangerous_path(path, home);
    if (verdict.refused) {
        show_box(parent, QMessageBox::Warning, QStringLiteral("차단된 경로"),
                 QStringLiteral("이 경로는 안전을 위해 변환할 수 없습니다.\n\n") + text_of(verdict.reason));
    }
    return verdict.refused;
}

QString counted(std::size_t n) {
    return QString::number(n) + QStringLiteral("개");
}

const QString kFailureHint = QStringLiteral("실패 파일/사유는 아래 상세보기를 확인해주세요.");

} // namespace

QFrame* SorvaneApp::_build_tools_row() {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("toolsRow"));
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QFrame* left = _build_tool_tile(
        QStringLiteral("수동 변환"), QStringLiteral("파일이나 폴더를 깨지지 않는 한글로 변환합니다."),
        QStringLiteral("파일 또는 폴더 선택"), [this] { manual_convert_folder(); });
    left->setObjectName(QStringLiteral("toolTileLeft"));
    QFrame* right = _build_tool_tile(QStringLiteral("NFD 파일 검사"),
                                     QStringLiteral("윈도우에서 깨질 가능성이 있는 파일을 확인합니다."),
                                     QStringLiteral("검사 시작"), [this] { check_nfd_files(); });
    right->setObjectName(QStringLiteral("toolTileRight"));
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

QFrame* SorvaneApp::_build_tool_tile(const QString& title, const QString& description,
                                     const QString& button_text, const std::function<void()>& action) {
    auto* tile = new QFrame;
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* dot = new QLabel(QStringLiteral("●"));
    dot->setObjectName(QStringLiteral("toolTileDot"));
    dot->setFixedSize(22, 22);
    dot->setAlignment(Qt::AlignCenter);
    auto* title_label = new QLabel(title);
    title_label->setObjectName(QStringLiteral("toolTileTitle"));
    title_label->setTextFormat(Qt::PlainText);
    head->addWidget(dot);
    head->addWidget(title_label, 1);
    layout->addLayout(head);

    auto* desc = new QLabel(description);
    desc->setObjectName(QStringLiteral("toolTileDesc"));
    desc->setTextFormat(Qt::PlainText);
    desc->setWordWrap(true);
    layout->addWidget(desc, 1);

    auto* button_row = new QHBoxLayout;
    auto* button = new QPushButton(button_text);
    button->setObjectName(QStringLiteral("secondaryButton"));
    connect(button, &QPushButton::clicked, this, [action] { action(); });
    button_row->addWidget(button);
    button_row->addStretch(1);
    layout->addLayout(button_row);
    return tile;
}

std::optional<QString> SorvaneApp::select_file_or_folder(const QString& title) {
    FileOrFolderDialog dialog(
        this, title, QFile::decodeName(QByteArray::fromStdString(join_path(context.home, "Desktop"))));
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList selected = dialog.selectedFiles();
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.first();
}

void SorvaneApp::manual_convert_folder() {
    const std::optional<QString> chosen = select_file_or_folder(QStringLiteral("수동 변환할 대상 선택"));
    if (!chosen) {
        return;
    }
    const std::string path = local_path(*chosen);
    const bool folder = is_directory(path);
    if (folder && refuses_folder(this, path, context.home)) {
        return;
    }
    const QString target_type = folder ? QStringLiteral("폴더") : QStringLiteral("파일");
    if (!confirmed(this,
                   QStringLiteral("다음 %1를 수동으로 변환하시겠습니까?\n\n").arg(target_type) + *chosen)) {
        return;
    }
    _run_manual_conversion(*chosen);
}

void SorvaneApp::_run_manual_conversion(const QString& target_path) {
    const std::string path = local_path(target_path);
    if (!path_exists(path)) {
        show_box(this, QMessageBox::Warning, QStringLiteral("오류"),
                 QStringLiteral("대상을 찾을 수 없습니다.\n\n") + target_path);
        return;
    }
    const bool folder = is_directory(path);
    // Tested here too: the scan's "변환하기" comes straight to this step.
    if (folder && refuses_folder(this, path, context.home)) {
        return;
    }
    const QString target_type = folder ? QStringLiteral("폴더") : QStringLiteral("파일");
    try {
        const ConversionResult result = folder ? convert_to_nfc(path) : convert_single_file_to_nfc(path);
        write_event_block(result, path);
        const std::size_t n = result.converted_files.size();
        const std::size_t m = result.failed_files.size();
        const QString details = text_of(format_failed_items(result.failed_files.to_vector()));
        if (n != 0) {
            QString message = QStringLiteral("%1 파일이 NFC로 변환되었습니다.").arg(counted(n));
            if (m != 0) {
                message += QStringLiteral(" (%1 실패) / 예: ").arg(counted(m)) +
                           text_of(result.failed_files.front());
            }
            _tray_notify(QStringLiteral("소르바네 변환 완료"), message);
            show_box(this, QMessageBox::Information, QStringLiteral("완료"),
                     QStringLiteral("선택한 %1 변환이 완료되었습니다.\n\n변환: %2\n실패: %3\n\n")
                             .arg(target_type, counted(n), counted(m)) +
                         target_path,
                     m != 0 ? kFailureHint : QString(), details);
        } else if (m != 0) {
            _tray_notify(QStringLiteral("소르바네 변환 실패"),
                         QStringLiteral("%1 파일 변환 실패 / 예: ").arg(counted(m)) +
                             text_of(result.failed_files.front()),
                         QStringLiteral("warning"));
            show_box(this, QMessageBox::Warning, QStringLiteral("부분 실패"),
                     QStringLiteral("일부 파일 변환에 실패했습니다.\n\n실패: %1").arg(counted(m)),
                     kFailureHint, details);
        } else {
            show_box(this, QMessageBox::Information, QStringLiteral("완료"),
                     QStringLiteral("변환할 파일이 없습니다.\n(이미 모든 파일이 NFC 형태입니다)"));
        }
    } catch (const std::exception& error) {
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("변환 중 오류 발생: ") + text_of(error.what()));
    }
}

void SorvaneApp::_manual_convert_path(const QString& folder_path) {
    const std::string path = local_path(folder_path);
    if (!is_directory(path)) {
        show_box(this, QMessageBox::Warning, QStringLiteral("오류"),
                 QStringLiteral("폴더를 찾을 수 없습니다.\n\n") + folder_path);
        return;
    }
    const PathVerdict verdict = is_dangerous_path(path, context.home);
    if (verdict.refused) {
        show_box(this, QMessageBox::Warning, QStringLiteral("차단된 경로"), text_of(verdict.reason));
        return;
    }
    if (!confirmed(this, QStringLiteral("다음 폴더를 지금 수동 변환하시겠습니까?\n\n") + folder_path)) {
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
            _tray_notify(QStringLiteral("소르바네 변환 완료"), message);
        } else if (m != 0) {
            _tray_notify(QStringLiteral("소르바네 변환 실패"),
                         QStringLiteral("%1 실패 / 예: ").arg(counted(m)) +
                             text_of(result.failed_files.front()),
                         QStringLiteral("warning"));
        }
        show_box(this, QMessageBox::Information, QStringLiteral("완료"),
                 QStringLiteral("변환: %1\n실패: %2").arg(counted(n), counted(m)));
        // A renamed folder inside may have been a watched one: the list flags it.
        update_folder_display();
    } catch (const std::exception& error) {
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("변환 중 오류: ") + text_of(error.what()));
    }
}

void SorvaneApp::check_nfd_files() {
    const std::optional<QString> chosen = select_file_or_folder(QStringLiteral("검사할 대상 선택"));
    if (!chosen) {
        return;
    }
    QPushButton* convert_button = nullptr;
    QMessageBox box(this);
    try {
        const std::optional<NfdScanResult> result = scan_nfd_names(local_path(*chosen));
        if (!result) {
            show_box(this, QMessageBox::Warning, QStringLiteral("오류"),
                     QStringLiteral("검사 대상을 찾을 수 없습니다.\n\n") + *chosen);
            return;
        }
        const bool at_risk = !result->at_risk.empty();
        box.setWindowTitle(QStringLiteral("NFD 파일 검사 결과"));
        box.setIcon(at_risk ? QMessageBox::Warning : QMessageBox::Information);
        box.setTextFormat(Qt::PlainText);
        box.setText(text_of(scan_main_text(*result)));
        const std::string informative = scan_informative_text(*result);
        if (!informative.empty()) {
            box.setInformativeText(text_of(informative));
        }
        box.setDetailedText(text_of(scan_details(*result)));
        if (at_risk) {
            convert_button = box.addButton(QStringLiteral("변환하기"), QMessageBox::AcceptRole);
            convert_button->setObjectName(QStringLiteral("primaryButton"));
            box.setDefaultButton(convert_button);
        }
        box.addButton(QMessageBox::Ok);
    } catch (const std::exception& error) {
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("NFD 파일 검사 중 오류가 발생했습니다.\n\n") + text_of(error.what()));
        return;
    }
    box.exec();
    if (convert_button != nullptr && box.clickedButton() == convert_button) {
        _run_manual_conversion(*chosen);
    }
}

} // namespace sorvane
