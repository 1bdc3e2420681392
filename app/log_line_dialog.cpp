#include "app/log_line_dialog.h"

#include "app/bundled_fonts.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvane {
namespace {

// Characters put into the text view per turn of the event loop.
constexpr qsizetype kSliceChars = 256 * 1024;

} // namespace

LogLineDialog::LogLineDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("전체 줄 보기"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    _text = new QPlainTextEdit;
    _text->setObjectName(QStringLiteral("wholeLineText"));
    _text->setReadOnly(true);
    _text->setUndoRedoEnabled(false);
    _text->setPlaceholderText(QStringLiteral("불러오는 중…"));
    QFont font = monospace_font();
    font.setPointSize(12);
    _text->setFont(font);
    layout->addWidget(_text);

    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("닫기"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    _filler = new QTimer(this);
    _filler->setInterval(0);
    connect(_filler, &QTimer::timeout, this, &LogLineDialog::insert_slice);
}

void LogLineDialog::set_rows(const QString& rows) {
    _text->clear();
    _rows = rows;
    _inserted = 0;
    _complete = false;
    insert_slice();
}

void LogLineDialog::show_error(const QString& message) {
    _filler->stop();
    _rows.clear();
    _text->setPlainText(QStringLiteral("로그 파일을 읽을 수 없습니다: ") + message);
    _complete = true;
    emit completed();
}

QString LogLineDialog::text() const { return _text->toPlainText(); }

void LogLineDialog::insert_slice() {
    qsizetype end = std::min(_inserted + kSliceChars, _rows.size());
    if (end < _rows.size() && _rows.at(end).isLowSurrogate()) {
        --end;
    }
    QTextCursor cursor(_text->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringView(_rows).mid(_inserted, end - _inserted).toString());
    _inserted = end;
    if (_inserted < _rows.size()) {
        _filler->start();
        return;
    }
    _filler->stop();
    _rows.clear();
    _complete = true;
    emit completed();
}

} // namespace sorvane
