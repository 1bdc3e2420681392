/*
 * Puts each question to the user as a modal dialog and turns the way it was closed into a plain
 * value: a bool, an optional, a path or an answer enum. Backing out gives the answer that starts
 * nothing: false, nullopt, an empty path, Close or Later. The only state kept between calls is
 * next_folder_, a prepared answer that choose_folder spends instead of opening its chooser.
 * wait_with_note differs from the rest: it starts the work itself and waits in the dialog's event
 * loop until the work reports back or the user cancels.
 */
#include "app/main_window/dialog_prompts.h"

#include "app/dialogs/message_box.h"

#include "app/branding/branding.h"
#include "app/dialogs/file_or_folder_dialog.h"
#include "app/dialogs/folder_add_guide_dialog.h"
#include "app/update_rules/update_notice.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>
#include <utility>

namespace sorvane {

namespace {
// The switch has no default label, so a compiler that checks enum switches can point here when an
// icon is added; a value outside the three still ends at Information.
QMessageBox::Icon box_icon(UserPrompts::Icon icon) {
    switch (icon) {
    case UserPrompts::Icon::Warning:
        return QMessageBox::Warning;
    case UserPrompts::Icon::Critical:
        return QMessageBox::Critical;
    case UserPrompts::Icon::Information:
        break;
    }
    return QMessageBox::Information;
}
} // namespace

DialogPrompts::DialogPrompts(QWidget* parent) : parent_(parent) {}

void DialogPrompts::show_message(Icon icon, const QString& title, const QString& text,
                                 const QString& informative, const QString& details) {
    show_message_box(parent_, box_icon(icon), title, text, informative, details);
}

// Consent is the Yes button alone; any other result of the box gives false.
bool DialogPrompts::confirm(const QString& question) {
    return show_message_box(parent_, QMessageBox::Question, QStringLiteral("확인"), question, {}, {},
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> DialogPrompts::choose_file_or_folder(const QString& title, const QString& start) {
    FileOrFolderDialog dialog(parent_, title, start);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList selected = dialog.selectedFiles();
    // An accepted dialog without a selection counts as cancelled, which also keeps first() from
    // being called on an empty list.
    if (selected.isEmpty()) {
        return std::nullopt;
    }
    return selected.first();
}

QString DialogPrompts::choose_folder(const QString& title, const QString& start) {
    // std::exchange empties the prepared answer while handing it over, so it serves one call and
    // the next one shows the chooser.
    if (!next_folder_.isEmpty()) {
        return std::exchange(next_folder_, QString());
    }
    return QFileDialog::getExistingDirectory(parent_, title, start);
}

std::optional<bool> DialogPrompts::folder_add_guide() {
    FolderAddGuideDialog guide(parent_);
    // A dismissed guide gives nullopt and not false, so the caller can tell backing out from going
    // on with the box left unticked.
    if (guide.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return guide.dont_show_again();
}

bool DialogPrompts::wait_with_note(const QString& title, const QString& text,
                                   const std::function<void(std::function<void()> done)>& start) {
    // Minimum and maximum are both 0, which makes the bar a busy indicator without a percentage.
    QProgressDialog dialog(text, QStringLiteral("취소"), 0, 0, parent_);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(800);
    // `done` may come after the note was cancelled and is gone.
    auto ended = std::make_shared<bool>(false);
    // The QPointer turns null when the dialog leaves this stack frame, and the callback holds its
    // own share of `ended`, so a late call only sets the flag. `done` has to be called on the GUI
    // thread, because it touches a widget.
    QPointer<QProgressDialog> note(&dialog);
    start([ended, note] {
        *ended = true;
        if (note) {
            note->cancel();
        }
    });
    // Work that finished inside start() has already called `done`; entering exec() after that
    // would leave a note which only the user could close.
    if (!*ended) {
        dialog.exec();
    }
    return *ended;
}

UserPrompts::ScanAnswer DialogPrompts::scan_result(const ScanReport& report) {
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("NFD 파일 검사 결과"));
    box.setIcon(report.at_risk ? QMessageBox::Warning : QMessageBox::Information);
    box.setTextFormat(Qt::PlainText);
    box.setText(report.text);
    if (!report.informative.isEmpty()) {
        box.setInformativeText(report.informative);
    }
    box.setDetailedText(report.details);
    // Stays null when no conversion is offered. The return tests for that first, because
    // clickedButton() can be null too and two nulls would compare equal and read as Convert.
    QPushButton* convert_button = nullptr;
    if (report.offers_conversion) {
        convert_button = box.addButton(QStringLiteral("변환하기"), QMessageBox::AcceptRole);
        convert_button->setObjectName(QStringLiteral("primaryButton"));
        box.setDefaultButton(convert_button);
    }
    box.addButton(QMessageBox::Ok);
    box.exec();
    return convert_button != nullptr && box.clickedButton() == convert_button ? ScanAnswer::Convert
                                                                              : ScanAnswer::Close;
}

UserPrompts::UpdateAnswer DialogPrompts::update_available(const UpdateNotice& notice) {
    const QString version = QString::fromStdString(notice.version);
    const QString notes = QString::fromStdString(notice.release_notes_url);
    QMessageBox box(parent_);
    box.setWindowTitle(QStringLiteral("새 버전 알림"));
    box.setIcon(QMessageBox::Information);
    // Texts from the feed are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("새 버전 %1이(가) 출시되었습니다.\n현재 버전: %2")
                    .arg(version, QString::fromUtf8(branding::kAppVersion)));
    QString informative = QStringLiteral("다운로드 페이지로 이동하시겠습니까?");
    if (!notes.isEmpty()) {
        informative += QStringLiteral("\n\n릴리스 노트: ") + notes;
    }
    box.setInformativeText(informative);
    // The informative label exists only after setInformativeText, so its format is set here. It is
    // found by Qt's internal object name, hence the test for null.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        label->setTextFormat(Qt::PlainText);
    }
    QPushButton* download = box.addButton(QStringLiteral("다운로드 페이지 열기"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("나중에"), QMessageBox::RejectRole);
    QPushButton* skip = box.addButton(QStringLiteral("이 버전 건너뛰기"), QMessageBox::DestructiveRole);
    box.setDefaultButton(download);
    box.exec();
    if (box.clickedButton() == download) {
        return UpdateAnswer::Download;
    }
    return box.clickedButton() == skip ? UpdateAnswer::Skip : UpdateAnswer::Later;
}

} // namespace sorvane
