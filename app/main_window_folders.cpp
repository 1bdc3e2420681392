// The watched folder list: its rows, the empty state, the folder buttons and their
// actions.
#include "app/sorvane_app.h"

#include <QFrame>
#include <QListWidget>
#include <QPushButton>

namespace sorvane {

void SorvaneApp::on_folder_selection_changed() {
    const bool enabled = folder_list->currentRow() >= 0 && !watched_folders.empty();
    remove_folder_button->setEnabled(enabled);
    open_finder_button->setEnabled(enabled);
}

void SorvaneApp::update_folder_display() {
    folder_list->clear();
    // One row per watched folder (name, path, missing flag) and the list's sizing come here.
    const bool empty = watched_folders.empty();
    empty_state_widget->setVisible(empty);
    folder_list->setVisible(!empty);
    on_folder_selection_changed();
    _refresh_hero_status();
}

void SorvaneApp::_show_folder_context_menu(const QPoint& /*pos*/) {
    // The row's context menu (open, convert now, remove) comes here.
}

void SorvaneApp::open_selected_folder_in_finder() {
    // Opening the selected folder in the file manager comes here.
}

void SorvaneApp::add_folder() {
    // The add-folder guide, chooser, path checks, warm-up and agent restart come here.
}

void SorvaneApp::remove_folder() {
    // The confirmed removal and the agent restart come here.
}

} // namespace sorvane
