/*
 * Shows a folder as an icon beside a name and a path, and keeps two versions of the text: the
 * elided one that is painted and the whole one for tooltips and screen readers. The missing flag
 * is the shared state behind both. Changing it swaps the icon and styles, then rebuilds both
 * versions, while a resize only elides the path again, since the whole text does not depend on the
 * width.
 */
#include "app/folders/folder_list_item_widget.h"
#include "app/widgets/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvane {
namespace {

constexpr int kIconSize = 26;
const QString kMissingPrefix = QStringLiteral("⚠ 찾을 수 없음 · ");

} // namespace

FolderListItemWidget::FolderListItemWidget(const QString& folder_path, QWidget* parent)
    : QWidget(parent), folder_path_(folder_path), full_path_(folder_path),
      folder_icon_(style()->standardIcon(QStyle::SP_DirIcon)),
      warning_icon_(style()->standardIcon(QStyle::SP_MessageBoxWarning)) {
    setMinimumHeight(kFixedHeight);
    setFixedHeight(kFixedHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);

    icon_label_ = new QLabel;
    icon_label_->setObjectName(QStringLiteral("folderItemIcon"));
    icon_label_->setFixedSize(28, 28);
    icon_label_->setAlignment(Qt::AlignCenter);
    icon_label_->setPixmap(folder_icon_.pixmap(kIconSize, kIconSize));
    row->addWidget(icon_label_);

    auto* text_column = new QVBoxLayout;
    text_column->setSpacing(2);
    name_label_ = plain_label(display_name(folder_path), "folderItemName");
    path_label_ = plain_label(QString(), "folderItemPath");
    path_label_->setToolTip(full_path_);
    // The label may shrink below its text; the text is elided to fit instead.
    path_label_->setMinimumWidth(1);
    path_label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text_column->addWidget(name_label_);
    text_column->addWidget(path_label_);
    row->addLayout(text_column, 1);

    elide_path();
    update_accessible_text();
}

QString FolderListItemWidget::display_name(const QString& folder_path) {
    QString trimmed = folder_path;
    // Trailing slashes go first, or the name would come out empty: "/a/b/" becomes "/a/b" and
    // yields "b". A path without a slash gives index -1, so mid(0) returns it whole. "/" is
    // trimmed to nothing and falls back to the path as given.
    while (trimmed.endsWith(QLatin1Char('/'))) {
        trimmed.chop(1);
    }
    const QString last = trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    return last.isEmpty() ? folder_path : last;
}

void FolderListItemWidget::set_missing(bool missing) {
    // The flag starts as false, matching the folder icon set in the constructor, so a first call
    // with false has nothing to change.
    if (missing == missing_) {
        return;
    }
    missing_ = missing;
    icon_label_->setPixmap((missing ? warning_icon_ : folder_icon_).pixmap(kIconSize, kIconSize));
    if (missing) {
        name_label_->setStyleSheet(QStringLiteral(
            "color: #B91C1C; font-size: 9.75pt; font-weight: 600; text-decoration: line-through;"));
        path_label_->setStyleSheet(QStringLiteral("color: #B91C1C; font-size: 8.25pt;"));
        setToolTip(QStringLiteral("이 폴더를 찾을 수 없습니다. 이름이 바뀌었거나 이동·삭제됐을 수 있어요.\n"
                                  "우클릭 → '자동 변환 목록에서 제거' 후 재등록하세요."));
    } else {
        name_label_->setStyleSheet(QString());
        path_label_->setStyleSheet(QString());
        setToolTip(QString());
    }
    // Comes after the flag and the styles, since the prefix and the label's font metrics both
    // decide where the path is cut.
    elide_path();
    update_accessible_text();
}

void FolderListItemWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elide_path();
}

void FolderListItemWidget::elide_path() {
    const QString text = missing_ ? kMissingPrefix + full_path_ : full_path_;
    // A label 300 pixels wide gives 296 for the text. The floor of 80 keeps some of the path in
    // the string while the label is still tiny, for example before its first layout.
    const int available = std::max(80, path_label_->width() - 4);
    path_label_->setText(path_label_->fontMetrics().elidedText(text, Qt::ElideMiddle, available));
}

void FolderListItemWidget::update_accessible_text() {
    // Screen readers get the whole name and path, never the elided text.
    const QString name = display_name(folder_path_);
    setAccessibleName(missing_ ? name + QStringLiteral(" (찾을 수 없음)") : name);
    setAccessibleDescription(full_path_);
    name_label_->setAccessibleName(name);
    path_label_->setAccessibleName(missing_ ? kMissingPrefix + full_path_ : full_path_);
}

} // namespace sorvane
