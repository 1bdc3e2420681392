/*
 * Shows a log line as rows of a read-only list, starting with a loading note until the rows or an
 * error replace it. The model is the only store of the text: the view paints from it and the copy
 * button joins its rows again at the moment of the click.
 */
#include "app/log_line_dialog.h"

#include "app/bundled_fonts.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace sorvane {

LogLineDialog::LogLineDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("전체 줄 보기"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    _model = new QStringListModel({QStringLiteral("불러오는 중…")}, this);
    _view = new QListView;
    _view->setObjectName(QStringLiteral("wholeLine"));
    _view->setModel(_model);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one size, laid out a batch at a time between other events: a line of
    // 20 MB is some 300,000 rows.
    _view->setUniformItemSizes(true);
    _view->setLayoutMode(QListView::Batched);
    _view->setBatchSize(10000);
    QFont font = monospace_font();
    font.setPointSize(12);
    _view->setFont(font);
    layout->addWidget(_view);

    auto* buttons = new QHBoxLayout;
    auto* copy = new QPushButton(QStringLiteral("전체 복사"));
    auto* close = new QPushButton(QStringLiteral("닫기"));
    for (QPushButton* button : {copy, close}) {
        // In a dialog, push buttons are auto-default, so Enter could otherwise trigger the copy or
        // close the window.
        button->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void LogLineDialog::set_rows(const QStringList& rows) {
    _model->setStringList(rows);
    // Set for an error as well, so complete means that loading has ended, not that it succeeded.
    _complete = true;
}

void LogLineDialog::show_error(const QString& message) {
    _model->setStringList({QStringLiteral("로그 파일을 읽을 수 없습니다: ") + message});
    _complete = true;
}

QString LogLineDialog::text() const {
    // Joined with no separator, since the rows are pieces of one line: "ab" and "cd" give "abcd".
    return _model->stringList().join(QString());
}

} // namespace sorvane
