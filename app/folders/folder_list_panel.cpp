/*
 * Builds a folder list that trades places with an empty-state card, above a row of buttons. Rows
 * are rebuilt as a whole from the given states, and the folder's path is kept in the item's user
 * role, from which the selection, the context menu and the present-again update read it back.
 * Clicks and menu choices leave as signals; nothing here changes the stored list or touches the
 * disk. Most signals carry no folder, so the current row has to be the right one before they are
 * emitted.
 */
#include "app/folders/folder_list_panel.h"
#include "app/base/qt_bridges.h"
#include "app/widgets/plain_label.h"

#include "app/folders/folder_list_item_widget.h"
#include "app/folders/folder_registry.h"
#include "app/widgets/wheel_pass_through.h"
#include "platform/desktop_words.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace sorvane {

namespace {
// Shared by the button and the context menu, so both name the file manager the same way.
QString open_in_file_manager_text() {
    return QString::fromUtf8(desktop_words::file_manager()) + QStringLiteral("에서 열기");
}
} // namespace

namespace {

// Must stay equal to the size hint given to the items in set_folders, 52 + 8 = 60, or the list's
// fixed height would no longer fit whole rows.
constexpr int kRowHeight = 60;
constexpr int kMaxVisibleRows = 2;

QPushButton* action_button(const QString& text, const char* object_name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(object_name));
    return button;
}

} // namespace

FolderListPanel::FolderListPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The list, or the empty-state card when there is no folder.
    auto* list_wrap = new QWidget;
    list_wrap->setObjectName(QStringLiteral("folderListWrap"));
    auto* wrap_layout = new QVBoxLayout(list_wrap);
    wrap_layout->setContentsMargins(10, 8, 10, 10);
    wrap_layout->setSpacing(0);
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("folderList"));
    list_->setAccessibleName(QStringLiteral("자동 변환 폴더 목록"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The buttons follow the selection through this signal; set_folders also calls update_buttons
    // itself, because the rebuild changes has_folders_ as well.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { update_buttons(); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { show_context_menu(pos); });
    wrap_layout->addWidget(list_);
    wheel_filter_ = new WheelPassThrough(list_);
    // Installed on the viewport rather than the list, because a scroll area receives its wheel
    // events there.
    list_->viewport()->installEventFilter(wheel_filter_);

    empty_state_ = new QFrame;
    empty_state_->setObjectName(QStringLiteral("emptyStateCard"));
    auto* empty_layout = new QHBoxLayout(empty_state_);
    empty_layout->setContentsMargins(12, 10, 12, 10);
    empty_layout->setSpacing(10);
    auto* folder_icon = new QLabel;
    folder_icon->setFixedSize(28, 28);
    folder_icon->setAlignment(Qt::AlignCenter);
    folder_icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(26, 26));
    empty_layout->addWidget(folder_icon);
    auto* empty_text = new QVBoxLayout;
    empty_text->setSpacing(2);
    empty_text->addWidget(plain_label(QStringLiteral("아직 등록된 폴더가 없어요"), "emptyStateTitle"));
    empty_text->addWidget(
        plain_label(QStringLiteral("아래 '폴더 추가'를 누르면 새 파일이 생길 때마다 자동 변환됩니다."),
                    "emptyStateDesc"));
    empty_layout->addLayout(empty_text, 1);
    wrap_layout->addWidget(empty_state_);
    layout->addWidget(list_wrap);

    // The folder buttons on the left; the card puts the agent's status on the right.
    button_row_ = new QHBoxLayout;
    button_row_->setContentsMargins(22, 12, 22, 14);
    button_row_->setSpacing(8);
    auto* add_button = action_button(QStringLiteral("폴더 추가"), "primaryButton");
    remove_button_ = action_button(QStringLiteral("폴더 제거"), "secondaryButton");
    open_button_ = action_button(open_in_file_manager_text(), "secondaryButton");
    connect(add_button, &QPushButton::clicked, this, &FolderListPanel::addRequested);
    connect(remove_button_, &QPushButton::clicked, this, &FolderListPanel::removeRequested);
    connect(open_button_, &QPushButton::clicked, this, [this] { request_open(); });
    button_row_->addWidget(add_button);
    button_row_->addWidget(remove_button_);
    button_row_->addWidget(open_button_);
    // The stretch takes up the spare width, so widgets added later through add_to_button_row end
    // up at the right edge.
    button_row_->addStretch(1);
    layout->addLayout(button_row_);
}

void FolderListPanel::add_to_button_row(QWidget* widget) {
    button_row_->addWidget(widget);
}

void FolderListPanel::update_buttons() {
    // A row must be current and the list not empty. The flag is set before the rows are cleared,
    // so an update raised in the middle of a rebuild already sees the new state.
    const bool enabled = list_->currentRow() >= 0 && has_folders_;
    remove_button_->setEnabled(enabled);
    open_button_->setEnabled(enabled);
}

// Throws away the old rows together with their widgets and does not restore the selection, so item
// pointers and the selected folder from before the call are no longer valid.
void FolderListPanel::set_folders(const std::vector<FolderState>& folders) {
    has_folders_ = !folders.empty();
    list_->clear();
    for (const FolderState& state : folders) {
        const QString path = QString::fromStdString(state.folder);
        auto* row = new FolderListItemWidget(path);
        auto* item = new QListWidgetItem(list_);
        item->setSizeHint(QSize(0, FolderListItemWidget::kFixedHeight + 8));
        item->setData(Qt::UserRole, path);
        item->setData(Qt::AccessibleDescriptionRole, path);
        // Has to come before show_folder_state, which finds the row widget through the item and
        // returns without doing anything when there is none. The list owns the widget from here
        // on.
        list_->setItemWidget(item, row);
        show_folder_state(item, state.missing);
    }

    empty_state_->setVisible(!has_folders_);
    list_->setVisible(has_folders_);
    update_buttons();

    const int count = static_cast<int>(folders.size());
    // No folders still counts as one row, which leaves a sane height for the hidden list. One
    // folder gives 60 * 1 + 20 = 80 pixels; five are cut to two rows, 140 pixels, and the rest is
    // reached by scrolling.
    const int visible_rows = std::clamp(count, 1, kMaxVisibleRows);
    list_->setFixedHeight(kRowHeight * visible_rows + 20);
    const bool scrolls = count > visible_rows;
    list_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The filter is active exactly when the rows all fit and the list has nothing to scroll.
    wheel_filter_->set_active(!scrolls);
}

void FolderListPanel::show_folder_state(QListWidgetItem* item, bool missing) {
    auto* row = qobject_cast<FolderListItemWidget*>(list_->itemWidget(item));
    if (row == nullptr) {
        return;
    }
    // Must run before the accessible name is read below, since set_missing is what adds or drops
    // the missing note in that name.
    row->set_missing(missing);
    // The row's text for screen readers; the row widget paints what is seen.
    item->setData(Qt::AccessibleTextRole, row->accessibleName());
}

void FolderListPanel::request_open() {
    emit openRequested();
}

void FolderListPanel::show_folder_present(const std::string& folder) {
    QListWidgetItem* item = list_->currentItem();
    // Rows keep their path as a QString, so it is converted back before being compared with the
    // stored form. Without a current row, or with another folder current, the call changes
    // nothing.
    if (item != nullptr && qstring_to_path(item->data(Qt::UserRole).toString()) == folder) {
        show_folder_state(item, false);
    }
}

std::optional<std::string> FolderListPanel::selected_folder() const {
    const QListWidgetItem* item = list_->currentItem();
    if (!item) {
        return std::nullopt;
    }
    return qstring_to_path(item->data(Qt::UserRole).toString());
}

void FolderListPanel::show_context_menu(const QPoint& pos) {
    QListWidgetItem* item = list_->itemAt(pos);
    if (!item) {
        return;
    }
    // The open and remove signals name no folder, so the clicked row becomes the current one
    // first; otherwise they would apply to whichever row was selected before.
    list_->setCurrentItem(item);
    // Copied before the menu opens: exec runs its own event loop, and a rebuild of the list during
    // that time would delete the item.
    const QString path = item->data(Qt::UserRole).toString();
    QMenu menu(this);
    QAction* open = menu.addAction(open_in_file_manager_text());
    QAction* convert = menu.addAction(QStringLiteral("지금 수동 변환"));
    menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("자동 변환 목록에서 제거"));
    // The position is in viewport coordinates, so the viewport does the mapping. Closing the menu
    // without a choice returns null, which matches none of the branches.
    QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(pos));
    if (chosen == open) {
        request_open();
    } else if (chosen == convert) {
        emit convertRequested(path);
    } else if (chosen == remove) {
        emit removeRequested();
    }
}

} // namespace sorvane
