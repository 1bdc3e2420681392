// The manual tools row: converting a picked file or folder, and the NFD scan.
#include "app/sorvane_app.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

QFrame* SorvaneApp::_build_tools_row() {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("toolsRow"));
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QFrame* left = _build_tool_tile(QStringLiteral("수동 변환"),
                                    QStringLiteral("파일이나 폴더를 깨지지 않는 한글로 변환합니다."),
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

void SorvaneApp::manual_convert_folder() {
    // Picking a file or folder, the confirmation, the conversion and its report come here.
}

void SorvaneApp::check_nfd_files() {
    // Picking a target, the scan, its report and the offer to convert come here.
}

void SorvaneApp::_manual_convert_path(const QString& /*folder_path*/) {
    // The watched folder's conversion from its context menu comes here.
}

} // namespace sorvane
