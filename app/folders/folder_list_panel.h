// The watched folder list as the window shows it: one row per folder (missing ones
// flagged), the empty state when there is none, the "폴더 추가", "폴더 제거" and
// "Finder에서 열기" buttons, and the row's context menu. It only shows and asks.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QFrame;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace sorvane {

class WheelPassThrough;

class FolderListPanel : public QWidget {
    Q_OBJECT
public:
    explicit FolderListPanel(QWidget* parent = nullptr);

    // Rebuilds the rows; a folder that is not a directory now is shown as missing.
    void set_folders(const std::vector<std::string>& folders);
    // The selected row's folder, as stored.
    std::optional<std::string> selected_folder() const;
    // Puts a widget at the end of the button row.
    void add_to_button_row(QWidget* widget);

signals:
    void addRequested();
    void removeRequested();
    void openRequested();
    // "지금 수동 변환" of a row.
    void convertRequested(const QString& folder_path);

private:
    void update_buttons();
    void show_context_menu(const QPoint& pos);
    // Shows the row as missing or present, as its folder is now.
    void show_folder_state(QListWidgetItem* item, const std::string& folder);
    // "Finder에서 열기" looks at the folder: a row shown as missing whose folder is there
    // again is shown as present (the registry rebuilds the list when it is gone).
    void request_open();

    QListWidget* list_ = nullptr;
    QFrame* empty_state_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* open_button_ = nullptr;
    QHBoxLayout* button_row_ = nullptr;
    WheelPassThrough* wheel_filter_ = nullptr;
    bool has_folders_ = false;
};

} // namespace sorvane
