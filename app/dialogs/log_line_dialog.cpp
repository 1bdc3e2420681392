#include "app/dialogs/log_line_dialog.h"

#include "app/theme/bundled_fonts.h"

#include <QAbstractListModel>
#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

// One text as rows of about `kRowChars` characters, cut where it is asked for a row, so
// a line of millions of characters costs no more than its one string.
class LineRowsModel : public QAbstractListModel {
public:
    static constexpr qsizetype kRowChars = 64;

    using QAbstractListModel::QAbstractListModel;

    void set_text(const QString& text) {
        beginResetModel();
        _text = text;
        endResetModel();
    }
    const QString& text() const { return _text; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid()
                   ? 0
                   : static_cast<int>(std::max<qsizetype>(1, (_text.size() + kRowChars - 1) / kRowChars));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        const qsizetype start = row_start(index.row());
        return _text.mid(start, row_start(index.row() + 1) - start);
    }

private:
    // Rows start every kRowChars characters, one later where that would split a
    // character made of two UTF-16 units.
    qsizetype row_start(int row) const {
        const qsizetype at = std::min(static_cast<qsizetype>(row) * kRowChars, _text.size());
        return at < _text.size() && _text.at(at).isLowSurrogate() ? at + 1 : at;
    }

    QString _text;
};

LogLineDialog::LogLineDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("전체 줄 보기"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    _model = new LineRowsModel(this);
    _model->set_text(QStringLiteral("불러오는 중…"));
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
        button->setAutoDefault(false);
    }
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(text()); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void LogLineDialog::set_line(const QString& line) {
    _model->set_text(line);
    _complete = true;
}

void LogLineDialog::show_error(const QString& message) {
    _model->set_text(QStringLiteral("로그 파일을 읽을 수 없습니다: ") + message);
    _complete = true;
}

QString LogLineDialog::text() const {
    return _model->text();
}

} // namespace sorvane
