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
        text_ = text;
        endResetModel();
    }
    const QString& text() const { return text_; }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid()
                   ? 0
                   : static_cast<int>(std::max<qsizetype>(1, (text_.size() + kRowChars - 1) / kRowChars));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        const qsizetype start = row_start(index.row());
        return text_.mid(start, row_start(index.row() + 1) - start);
    }

private:
    // Rows start every kRowChars characters, one later where that would split a
    // character made of two UTF-16 units.
    qsizetype row_start(int row) const {
        const qsizetype at = std::min(static_cast<qsizetype>(row) * kRowChars, text_.size());
        return at < text_.size() && text_.at(at).isLowSurrogate() ? at + 1 : at;
    }

    QString text_;
};

LogLineDialog::LogLineDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("전체 줄 보기"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    model_ = new LineRowsModel(this);
    model_->set_text(QStringLiteral("불러오는 중…"));
    view_ = new QListView;
    view_->setObjectName(QStringLiteral("wholeLine"));
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of one size, laid out a batch at a time between other events: a line of
    // 20 MB is some 300,000 rows.
    view_->setUniformItemSizes(true);
    view_->setLayoutMode(QListView::Batched);
    view_->setBatchSize(10000);
    QFont font = monospace_font();
    font.setPointSize(12);
    view_->setFont(font);
    layout->addWidget(view_);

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
    model_->set_text(line);
    complete_ = true;
}

void LogLineDialog::show_error(const QString& message) {
    model_->set_text(QStringLiteral("로그 파일을 읽을 수 없습니다: ") + message);
    complete_ = true;
}

QString LogLineDialog::text() const {
    return model_->text();
}

} // namespace sorvane
