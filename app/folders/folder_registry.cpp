// The watched folder list: its rows, the empty state, the folder buttons and their
// actions, the context menu, the one-time guide, and adding and removing folders with
// the agent restart that keeps a running helper in step with the list.
#include "app/main_window/main_window.h"

#include "agent/launch_agent_manager.h"
#include "app/dangerous_path.h"
#include "app/folder_add_guide_dialog.h"
#include "app/folders/folder_list_item_widget.h"
#include "app/wheel_pass_through.h"
#include "platform/folder_opener.h"
#include "shared/paths.h"

#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <sys/stat.h>

namespace sorvane {

namespace {

constexpr int kRowHeight = 60;
constexpr int kMaxVisibleRows = 2;

void show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string local_path(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

void SorvaneApp::on_folder_selection_changed() {
    const bool enabled = folder_list->currentRow() >= 0 && !watched_folders.empty();
    remove_folder_button->setEnabled(enabled);
    open_finder_button->setEnabled(enabled);
}

void SorvaneApp::update_folder_display() {
    if (!folder_wheel_filter) {
        folder_wheel_filter = new WheelPassThrough(folder_list);
        folder_list->viewport()->installEventFilter(folder_wheel_filter);
    }
    folder_list->clear();
    for (const std::string& folder : watched_folders) {
        const QString path = QString::fromStdString(folder);
        auto* row = new FolderListItemWidget(path);
        auto* item = new QListWidgetItem(folder_list);
        item->setSizeHint(QSize(0, FolderListItemWidget::FIXED_HEIGHT + 8));
        item->setData(Qt::UserRole, path);
        // The row's text for screen readers; the row widget paints what is seen.
        item->setData(Qt::AccessibleTextRole, FolderListItemWidget::display_name(path));
        item->setData(Qt::AccessibleDescriptionRole, path);
        folder_list->setItemWidget(item, row);
        if (!is_directory(folder)) {
            row->set_missing(true);
            item->setData(Qt::AccessibleTextRole, row->accessibleName());
        }
    }

    const bool empty = watched_folders.empty();
    empty_state_widget->setVisible(empty);
    folder_list->setVisible(!empty);
    on_folder_selection_changed();

    const int count = static_cast<int>(watched_folders.size());
    const int visible_rows = std::clamp(count, 1, kMaxVisibleRows);
    folder_list->setFixedHeight(kRowHeight * visible_rows + 20);
    const bool scrolls = count > visible_rows;
    folder_list->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    folder_wheel_filter->set_active(!scrolls);
    _refresh_hero_status();
}

std::optional<std::string> SorvaneApp::_current_folder_path() const {
    const QListWidgetItem* item = folder_list->currentItem();
    if (!item) {
        return std::nullopt;
    }
    return local_path(item->data(Qt::UserRole).toString());
}

void SorvaneApp::_show_folder_context_menu(const QPoint& pos) {
    QListWidgetItem* item = folder_list->itemAt(pos);
    if (!item) {
        return;
    }
    folder_list->setCurrentItem(item);
    const QString path = item->data(Qt::UserRole).toString();
    QMenu menu(this);
    QAction* open = menu.addAction(QStringLiteral("Finder에서 열기"));
    QAction* convert = menu.addAction(QStringLiteral("지금 수동 변환"));
    menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("자동 변환 목록에서 제거"));
    QAction* chosen = menu.exec(folder_list->viewport()->mapToGlobal(pos));
    if (chosen == open) {
        open_selected_folder_in_finder();
    } else if (chosen == convert) {
        _manual_convert_path(path);
    } else if (chosen == remove) {
        remove_folder();
    }
}

void SorvaneApp::open_selected_folder_in_finder() {
    const std::optional<std::string> selected = _current_folder_path();
    if (!selected) {
        show_box(this, QMessageBox::Warning, QStringLiteral("경고"),
                 QStringLiteral("열 폴더를 먼저 선택해주세요."));
        return;
    }
    if (!is_directory(*selected)) {
        show_box(this, QMessageBox::Warning, QStringLiteral("오류"),
                 QStringLiteral("폴더를 찾을 수 없습니다.\n\n") + QString::fromStdString(*selected));
        watched_folders = config_manager->get_checked_folders();
        update_folder_display();
        return;
    }
    if (const std::optional<std::string> error = folder_opener->open_folder(*selected)) {
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("Finder 열기 실패:\n") + QString::fromStdString(*error));
    }
}

bool SorvaneApp::_show_folder_add_guide_if_needed() {
    if (config_manager->get_flag("folder_add_guide_notified")) {
        return true;
    }
    FolderAddGuideDialog guide(this);
    if (guide.exec() != QDialog::Accepted) {
        return false;
    }
    if (guide.dont_show_again()) {
        config_manager->set_flag("folder_add_guide_notified", true);
    }
    return true;
}

bool SorvaneApp::_refuse_while_switching() {
    if (!_launch_agent_busy) {
        return false;
    }
    // The switch's job and a folder change would both drive the agent at once; the job
    // ends within its time-outs, so the user is asked to come back then.
    show_box(this, QMessageBox::Information, QStringLiteral("안내"),
             QStringLiteral("자동 변환을 %1 중입니다.\n끝난 뒤에 다시 시도해주세요.")
                 .arg(_launch_agent_busy_installing ? QStringLiteral("켜는") : QStringLiteral("끄는")));
    return true;
}

void SorvaneApp::add_folder() {
    if (_refuse_while_switching() || !_show_folder_add_guide_if_needed()) {
        return;
    }
    const QString start = QString::fromStdString(join_path(context.home, "Desktop"));
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("자동 변환에 추가할 폴더 선택"), start);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string folder = local_path(chosen);
    if (std::find(watched_folders.begin(), watched_folders.end(), folder) != watched_folders.end()) {
        return;
    }
    const PathVerdict verdict = is_dangerous_path(folder, context.home);
    if (verdict.refused) {
        show_box(this, QMessageBox::Warning, QStringLiteral("차단된 경로"),
                 QStringLiteral("이 경로는 안전을 위해 자동 변환 폴더로 추가할 수 없습니다.\n\n") +
                     QString::fromStdString(verdict.reason));
        return;
    }
    trigger_permission_request(folder);

    if (!config_manager->add_checked_folder(folder)) {
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("폴더 추가에 실패했습니다."));
        return;
    }
    watched_folders = config_manager->get_checked_folders();
    update_folder_display();

    if (config_manager->is_launch_agent_enabled()) {
        // The helper reads the folder list when it starts.
        const OperationResult restarted = launch_agent_manager->restart_launch_agent();
        if (!restarted.success) {
            _handle_launch_agent_failure(QString::fromStdString(restarted.message));
        }
        update_launch_agent_status();
    }

    const std::size_t existing = check_existing_nfd_files(folder).size();
    QString message = QStringLiteral("자동 변환 폴더가 추가되었습니다.\n\n") + chosen;
    if (existing != 0 && config_manager->is_launch_agent_enabled()) {
        message += QStringLiteral("\n\n기존 NFD 파일 %1개가 감지되었습니다. 백그라운드에서 순차적으로 NFC로 "
                                  "변환됩니다.")
                       .arg(existing);
    } else if (existing != 0) {
        message += QStringLiteral("\n\n기존 NFD 파일 %1개 감지. 자동 변환 토글을 켜면 백그라운드에서 NFC로 "
                                  "바뀝니다.")
                       .arg(existing);
    }
    show_box(this, QMessageBox::Information, QStringLiteral("성공"), message);
}

void SorvaneApp::remove_folder() {
    const std::optional<std::string> selected = _current_folder_path();
    if (!selected || watched_folders.empty()) {
        show_box(this, QMessageBox::Warning, QStringLiteral("경고"),
                 QStringLiteral("제거할 폴더를 선택해주세요."));
        return;
    }
    if (_refuse_while_switching()) {
        return;
    }
    QMessageBox question(QMessageBox::Question, QStringLiteral("확인"),
                         QStringLiteral("다음 폴더를 자동 변환 목록에서 제거하시겠습니까?\n\n") +
                             QString::fromStdString(*selected),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    if (question.exec() != QMessageBox::Yes) {
        return;
    }
    if (std::find(watched_folders.begin(), watched_folders.end(), *selected) == watched_folders.end()) {
        return;
    }
    if (!config_manager->remove_checked_folder(*selected)) {
        show_box(this, QMessageBox::Critical, QStringLiteral("오류"),
                 QStringLiteral("폴더 제거에 실패했습니다."));
        return;
    }
    watched_folders = config_manager->get_checked_folders();
    update_folder_display();

    if (config_manager->is_launch_agent_enabled()) {
        if (!watched_folders.empty()) {
            const OperationResult restarted = launch_agent_manager->restart_launch_agent();
            if (!restarted.success) {
                _handle_launch_agent_failure(QString::fromStdString(restarted.message));
            }
        } else {
            // Nothing left to watch: the agent goes, which also records conversion as off.
            set_auto_switch_checked(false);
            launch_agent_manager->uninstall_launch_agent();
        }
        update_launch_agent_status();
    }
}

} // namespace sorvane
