#include "app/manual_tools/run_progress_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane {

RunProgressPanel::RunProgressPanel(QWidget* parent)
    : QFrame(parent), title_(new QLabel), counts_(new QLabel), folder_(new QLabel),
      cancel_(new QPushButton(QStringLiteral("취소"))) {
    // The tiles' frame and texts, so the strip reads as part of the tools row.
    setObjectName(QStringLiteral("toolTileLeft"));
    title_->setObjectName(QStringLiteral("toolTileTitle"));
    counts_->setObjectName(QStringLiteral("toolTileDesc"));
    folder_->setObjectName(QStringLiteral("toolTileDesc"));
    folder_->setTextFormat(Qt::PlainText);
    // A long path must not widen the window: it is cut on the left, where it matters least.
    folder_->setMinimumWidth(1);
    cancel_->setObjectName(QStringLiteral("secondaryButton"));
    cancel_->setCursor(Qt::PointingHandCursor);

    // One pass over the tree: no total is known, so the bar stays busy.
    auto* bar = new QProgressBar;
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(title_);
    text->addWidget(bar);
    text->addWidget(counts_);
    text->addWidget(folder_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addLayout(text, 1);
    row->addWidget(cancel_, 0, Qt::AlignVCenter);

    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false);
        emit cancelRequested();
    });
    hide();
}

void RunProgressPanel::begin(bool scan) {
    scan_ = scan;
    title_->setText(scan ? QStringLiteral("NFD 파일 검사 중…") : QStringLiteral("수동 변환 중…"));
    show_progress(0, 0, 0, QString());
    cancel_->setEnabled(true);
    show();
}

void RunProgressPanel::show_progress(qulonglong examined, qulonglong renamed, qulonglong failed,
                                     const QString& folder) {
    counts_->setText(
        scan_
            ? QStringLiteral("검사: %1개").arg(examined)
            : QStringLiteral("검사: %1개 · 변환: %2개 · 실패: %3개").arg(examined).arg(renamed).arg(failed));
    folder_->setText(folder_->fontMetrics().elidedText(folder, Qt::ElideLeft, qMax(folder_->width(), 200)));
    folder_->setToolTip(folder);
}

void RunProgressPanel::end() {
    hide();
}

} // namespace sorvane
