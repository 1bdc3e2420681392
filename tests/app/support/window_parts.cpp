/*
 * Looks up the widgets and controllers of a built main window and keeps plain pointers to them.
 * WindowParts does its searches once, in the constructor, by object name, exact text or type, so a
 * part created later is not picked up and one that is not found stays null. The free functions run
 * the same kinds of search below any root widget, such as a folder row.
 */
#include "tests/app/support/window_parts.h"

#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/folders/folder_registry.h"
#include "app/main_window/status_card.h"
#include "app/main_window/tray_icon.h"
#include "app/manual_tools/manual_tools_controller.h"
#include "app/notifications/notifications_controller.h"
#include "app/update_check/update_controller.h"
#include "app/widgets/toggle_switch.h"
#include "tests/support/wait.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace sorvane::test {

namespace {
// Searches the whole subtree, not just direct children, and gives null without a match. The widget
// still belongs to the window.
template <class T> T* named(const QWidget& root, const char* name) {
    return root.findChild<T*>(QLatin1String(name));
}

template <class T> T* with_text(const QWidget& root, const QString& text) {
    // The comparison is exact, so a mnemonic marker in the button's text would have to be in
    // `text` too; among equal texts the first one found wins.
    for (T* button : root.findChildren<T*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}
} // namespace

QPushButton* button_named(const QWidget& root, const QString& text) {
    return with_text<QPushButton>(root, text);
}

QCheckBox* check_box_named(const QWidget& root, const QString& text) {
    return with_text<QCheckBox>(root, text);
}

QLabel* folder_row_name(const QWidget& row) {
    return named<QLabel>(row, "folderItemName");
}

QLabel* folder_row_path(const QWidget& row) {
    return named<QLabel>(row, "folderItemPath");
}

QLabel* folder_row_icon(const QWidget& row) {
    return named<QLabel>(row, "folderItemIcon");
}

WindowParts::WindowParts(const QWidget& window)
    : hero_eyebrow(named<QLabel>(window, "eyebrow")), hero_title(named<QLabel>(window, "heroTitle")),
      hero_desc(named<QLabel>(window, "heroDesc")), auto_switch(named<ToggleSwitch>(window, "autoSwitch")),
      auto_switch_label(named<QLabel>(window, "autoSwitchLabel")),
      status_label(named<QLabel>(window, "statusText")),
      folder_list(named<QListWidget>(window, "folderList")),
      empty_state(named<QFrame>(window, "emptyStateCard")),
      add_button(button_named(window, QStringLiteral("폴더 추가"))),
      remove_button(button_named(window, QStringLiteral("폴더 제거"))),
      open_button(button_named(window, QStringLiteral("파일 관리자에서 열기"))),
      onboarding_button(button_named(window, QStringLiteral("ℹ"))), settings_button(nullptr),
      convert_tool_button(button_named(window, QStringLiteral("파일 또는 폴더 선택"))),
      scan_tool_button(button_named(window, QStringLiteral("검사 시작"))),
      status_card(window.findChild<StatusCard*>()), tray(window.findChild<TrayIcon*>()),
      conversion(window.findChild<AutoConversionController*>()), folders(window.findChild<FolderRegistry*>()),
      manual_tools(window.findChild<ManualToolsController*>()),
      notifications(window.findChild<NotificationsController*>()),
      updates(window.findChild<UpdateController*>()) {
    // The object name alone does not single out the settings button, so its tooltip decides.
    // Without a match the pointer keeps the null from the initializer list.
    for (QPushButton* button : window.findChildren<QPushButton*>(QStringLiteral("iconBtn"))) {
        if (button->toolTip() == QStringLiteral("설정")) {
            settings_button = button;
        }
    }
}

bool WindowParts::wait_for_agent_status() const {
    using namespace std::chrono_literals;
    // Each check reads through `conversion`, so the window must have that controller and stay
    // alive until the wait ends.
    return wait_until([this] { return !conversion->status_pending(); }, 20s);
}

} // namespace sorvane::test
