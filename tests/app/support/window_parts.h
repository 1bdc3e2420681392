// The parts of a main window that tests look at or press, found the way a user or a
// screen reader finds them: widgets by object name or text, controllers by type.
#pragma once

#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace sorvane {
class AutoConversionController;
class FolderRegistry;
class ManualToolsController;
class NotificationsController;
class StatusCard;
class ToggleSwitch;
class TrayIcon;
class UpdateController;
} // namespace sorvane

namespace sorvane::test {

// The push button under `root` whose text is `text`, or null.
QPushButton* button_named(const QWidget& root, const QString& text);
// The check box under `root` whose text is `text`, or null.
QCheckBox* check_box_named(const QWidget& root, const QString& text);

// A folder row's name, path and icon labels.
QLabel* folder_row_name(const QWidget& row);
QLabel* folder_row_path(const QWidget& row);
QLabel* folder_row_icon(const QWidget& row);

struct WindowParts {
    explicit WindowParts(const QWidget& window);

    QLabel* hero_eyebrow;
    QLabel* hero_title;
    QLabel* hero_desc;
    ToggleSwitch* auto_switch;
    QLabel* auto_switch_label;
    QLabel* status_label;
    QListWidget* folder_list;
    QFrame* empty_state;
    QPushButton* add_button;
    QPushButton* remove_button;
    QPushButton* open_button;
    QPushButton* onboarding_button;
    QPushButton* settings_button;
    QPushButton* convert_tool_button;
    QPushButton* scan_tool_button;

    StatusCard* status_card;
    TrayIcon* tray; // null without a tray
    AutoConversionController* conversion;
    FolderRegistry* folders;
    ManualToolsController* manual_tools;
    NotificationsController* notifications;
    UpdateController* updates;

    // Waits until the window shows the login agent's status as read on the agent thread
    // (the start-up reconciliation included); false after 20 s.
    bool wait_for_agent_status() const;
};

} // namespace sorvane::test
