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
struct FolderState;

class FolderListPanel : public QWidget {
    Q_OBJECT
public:
    explicit FolderListPanel(QWidget* parent = nullptr);

    // Rebuilds the rows; a folder the registry found missing is shown so.
    void set_folders(const std::vector<FolderState>& folders);
    // Shows the row of `folder` as present (the registry found the folder there again).
    void show_folder_present(const std::string& folder);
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
    // Shows the row as missing or present.
    void show_folder_state(QListWidgetItem* item, bool missing);
    // "Finder에서 열기": the registry looks at the folder and says what it found.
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
