/*
 * Shows advice before the user picks a folder for automatic conversion, with a choice to continue
 * or cancel and a check box for hiding the advice in future. The dialog only collects the answers:
 * the buttons set the usual accepted or rejected result, and dont_show_again() reports the box.
 * Storing that choice and opening the folder chooser are left to the caller.
 */
#include "app/dialogs/folder_add_guide_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QVBoxLayout>

namespace sorvane {

QString FolderAddGuideDialog::body_html() {
    // Each piece is one line of rich text, so a literal < or & must be written as an entity. The
    // empty strings make blank lines: "a", "", "b" joins to "a<br><br>b".
    const QStringList pieces = {
        QStringLiteral("• 추가한 폴더는 <b>하위 파일·폴더까지 재귀적으로</b> 검사·변환됩니다."),
        QStringLiteral(
            "• 용량이 매우 큰 폴더(수만 개 이상)는 초기 스캔 시 잠깐 시스템에 부담을 줄 수 있습니다."),
        QStringLiteral(
            "• Excel·Word·PowerPoint 임시파일(~$로 시작)과 숨김파일(.으로 시작)은 자동으로 제외됩니다."),
        QStringLiteral("• 파일이 쓰기 중이면 다음 폴링 주기에 안전하게 재시도합니다."),
        QString(),
        QStringLiteral("<b>다음 경로는 안전을 위해 차단됩니다:</b>"),
        QStringLiteral("• <code>/System</code>, <code>/Library</code>, <code>/Applications</code>, "
                       "<code>/usr</code>, <code>/bin</code> 등 시스템 루트"),
        QStringLiteral("• <code>~/Library</code> (앱 설정·클라우드 싱크·백업 보관 위치)"),
        QStringLiteral("• <code>.app</code> 번들 내부 (코드 서명 파손 방지)"),
        QStringLiteral("• <code>/Volumes</code> 루트 (마운트 포인트)"),
        QString(),
        QStringLiteral("<b>권장하지 않는 경로 (허용은 되지만 주의):</b>"),
        QStringLiteral("• iCloud Drive·Dropbox·Google Drive 등 <b>클라우드 동기화 폴더</b> — rename이 동기화 "
                       "갈등을 일으켜 파일이 중복되거나 이전 버전으로 되돌아갈 수 있습니다."),
    };
    return pieces.join(QStringLiteral("<br>"));
}

FolderAddGuideDialog::FolderAddGuideDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("자동 변환 폴더 추가 안내"));
    setMinimumWidth(520);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(44, 44));
    // The same 44 pixels as the requested pixmap; the fixed size keeps the text column from
    // squeezing or stretching the icon.
    icon->setFixedSize(44, 44);
    icon->setAlignment(Qt::AlignTop);
    header->addWidget(icon, 0, Qt::AlignTop);
    header->addSpacing(12);

    auto* text_column = new QVBoxLayout;
    text_column->setSpacing(8);
    auto* heading = new QLabel(QStringLiteral("폴더를 추가하기 전에 꼭 읽어주세요"));
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: 10.5pt; font-weight: 700;"));
    auto* body = new QLabel(body_html());
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setStyleSheet(QStringLiteral("font-size: 9pt; line-height: 150%;"));
    text_column->addWidget(heading);
    text_column->addWidget(body);
    // Only the text column stretches, so extra width goes to the wrapped text.
    header->addLayout(text_column, 1);
    layout->addLayout(header);

    dont_show_again_ = new QCheckBox(QStringLiteral("앞으로 이 안내를 보지 않기"));
    // Starts ticked, so a user who leaves the box alone has chosen not to see the advice again.
    dont_show_again_->setChecked(true);
    layout->addWidget(dont_show_again_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("취소"));
    auto* proceed = new QPushButton(QStringLiteral("폴더 선택으로"));
    proceed->setObjectName(QStringLiteral("primaryButton"));
    // Makes Enter continue to the folder choice.
    proceed->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(proceed);
    layout->addLayout(buttons);
}

// Reads the box as it stands, whichever button closed the dialog, so a caller that should ignore
// the choice after a cancel must check the result first. Call it while the dialog still exists,
// since the box is its child.
bool FolderAddGuideDialog::dont_show_again() const {
    return dont_show_again_->isChecked();
}

} // namespace sorvane
