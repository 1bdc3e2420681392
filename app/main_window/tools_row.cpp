/*
 * Lays out two tiles of identical structure and turns each button's click into a signal of the
 * row. The row does no converting or scanning itself and keeps no pointers to its parts. The
 * constructor hands make_tile the texts and the signal, then names and places the tile it gets
 * back.
 */
#include "app/main_window/tools_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

ToolsRow::ToolsRow(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("toolsRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QFrame* left = make_tile(QStringLiteral("수동 변환"),
                             QStringLiteral("파일이나 폴더를 깨지지 않는 한글로 변환합니다."),
                             QStringLiteral("파일 또는 폴더 선택"), &ToolsRow::convertRequested);
    // make_tile leaves the frame unnamed; the distinct names let a style sheet tell the two sides
    // apart.
    left->setObjectName(QStringLiteral("toolTileLeft"));
    QFrame* right = make_tile(QStringLiteral("NFD 파일 검사"),
                              QStringLiteral("윈도우에서 깨질 가능성이 있는 파일을 확인합니다."),
                              QStringLiteral("검사 시작"), &ToolsRow::scanRequested);
    right->setObjectName(QStringLiteral("toolTileRight"));
    // Equal stretch shares the width evenly where size limits allow: 600 pixels become 300 each.
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
}

// The returned tile has no parent until the caller adds it to a layout.
QFrame* ToolsRow::make_tile(const QString& title, const QString& description, const QString& button_text,
                            void (ToolsRow::*request)()) {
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
    // The description takes the spare height, so the buttons stay level when one text wraps to
    // more lines.
    layout->addWidget(desc, 1);

    auto* button_row = new QHBoxLayout;
    auto* button = new QPushButton(button_text);
    button->setObjectName(QStringLiteral("secondaryButton"));
    // Connects signal to signal: `request` is emitted directly, and the `checked` argument of
    // clicked is dropped.
    connect(button, &QPushButton::clicked, this, request);
    button_row->addWidget(button);
    button_row->addStretch(1);
    layout->addLayout(button_row);
    return tile;
}

} // namespace sorvane
