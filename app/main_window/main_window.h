// The application's main window: header, status-and-folders card, tools row and
// browser notice, plus the tray icon, the theme and the hooks into the agent, the log
// and the update feed. Its methods are spread over one source file per area
// (main_window_*.cpp), named after the area they build or drive.
#pragma once

#include "app/app_context.h"
#include "app/color_scheme.h"
#include "app/notify/log_watcher.h"
#include "app/notify/notification_chain.h"
#include "app/theme.h"
#include "shared/config_manager.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QThread;
class QTimer;
class QWidget;

namespace sorvane {

class FolderOpener;
class LaunchAgentManager;
class LaunchAgentWorker;
class ToggleSwitch;
class UiThreadMailbox;
class WheelPassThrough;

class SorvaneApp : public QMainWindow {
    Q_OBJECT
public:
    explicit SorvaneApp(AppContext context = AppContext::from_system(), QWidget* parent = nullptr);
    ~SorvaneApp() override;

    // Window and card (sorvane_app.cpp, main_window_header.cpp, main_window_status_card.cpp)
    void initUI();
    QHBoxLayout* _build_header_row();
    QFrame* _build_status_and_folders_card();
    void _refresh_hero_status();

    // Auto-conversion switch (main_window_switch.cpp)
    void set_auto_switch_checked(bool checked);
    void sync_launch_agent_state();
    void update_launch_agent_status();
    void toggle_auto_checking(int state);
    // Why the switch cannot be turned on: kind "empty", "dev_mode" or "helper", and the text.
    struct EnableError {
        QString kind;
        QString message;
    };
    std::optional<EnableError> _validate_enable();
    void _enter_busy_ui(bool install);
    void _exit_busy_ui();
    void _run_launch_agent_async(bool install);
    void _on_launch_agent_finished(bool install, bool success, const QString& message);
    void _handle_launch_agent_failure(const QString& message);
    void _wait_for_launch_agent_job();

    // Watched folder list (main_window_folders.cpp)
    void on_folder_selection_changed();
    void open_selected_folder_in_finder();
    void update_folder_display();
    void _show_folder_context_menu(const QPoint& pos);
    void add_folder();
    void remove_folder();
    std::optional<std::string> _current_folder_path() const;
    bool _show_folder_add_guide_if_needed();
    // Tells the user to wait while the switch's job runs; true when it did.
    bool _refuse_while_switching();

    // Folder access warm-up (main_window_folder_access.cpp)
    void trigger_permission_request(const std::string& folder_path);
    std::vector<std::string> check_existing_nfd_files(const std::string& folder_path) const;

    // Manual tools (main_window_tools.cpp)
    QFrame* _build_tools_row();
    QFrame* _build_tool_tile(const QString& title, const QString& description, const QString& button_text,
                             const std::function<void()>& action);
    void manual_convert_folder();
    void check_nfd_files();
    // The chooser: a file or a folder, nothing when the user cancels.
    std::optional<QString> select_file_or_folder(const QString& title);
    // Converts a file or folder tree and reports the result (boxes, notification, log).
    void _run_manual_conversion(const QString& target_path);
    // "지금 수동 변환" of a watched folder's context menu: confirm, convert, report.
    void _manual_convert_path(const QString& folder_path);

    // Log watcher and notifications (main_window_notifications.cpp)
    void _request_notification_authorization();
    void _setup_log_watcher();
    void _poll_log();
    void _announce(const Announcement& announcement);
    QString _log_file_path() const;
    void _tray_notify(const QString& title, const QString& message, const QString& kind = QStringLiteral("info"),
                      int duration_ms = 4000);
    // The settings dialog's sound switch.
    void _on_sound_toggled(bool checked);

    // Tray icon and window lifecycle (main_window_tray.cpp)
    QIcon _build_tray_icon() const;
    void _setup_tray_icon();
    void _on_tray_activated(QSystemTrayIcon::ActivationReason reason);
    void _show_main_window();
    void _refresh_tray_pixmap();
    void _refresh_tray_state();
    void _quit_application();

    // Visual theme (main_window_theme.cpp)
    QIcon _build_gear_icon() const;
    void _refresh_gear_icon();
    ColorScheme _current_color_scheme() const;
    const ThemePalette& _palette_for(ColorScheme scheme) const;
    QString _build_qss(ColorScheme scheme) const;
    void apply_styles();
    void _refresh_palette();

    // Secondary dialogs (main_window_dialogs.cpp)
    QFrame* _build_browser_warning_row();
    void _show_browser_compat_dialog();
    void show_settings_dialog();
    void show_log_viewer();
    void show_about();

    // Onboarding (main_window_onboarding.cpp)
    void _reopen_onboarding();

    // Update check (main_window_updates.cpp)
    void _check_for_updates();
    void _notify_update(const Json& feed_record);

    // The one-time close notice shown in the tray, two lines.
    static QString close_to_tray_notice();

    // State the window owns.
    AppContext context;
    std::unique_ptr<ConfigManager> config_manager;
    std::unique_ptr<UpdateChecker> update_checker;
    std::vector<std::string> watched_folders; // cached list, as stored
    std::unique_ptr<LaunchAgentManager> launch_agent_manager;
    bool _launch_agent_busy = false;
    bool _launch_agent_busy_installing = false; // the direction of the running job
    QPointer<QThread> _launch_agent_thread;
    QPointer<LaunchAgentWorker> _launch_agent_worker;
    std::unique_ptr<FolderOpener> folder_opener;
    WheelPassThrough* folder_wheel_filter = nullptr;
    QSystemTrayIcon* tray_icon = nullptr;
    QElapsedTimer _last_tray_activation;
    static constexpr qint64 kTrayActivationGapMs = 250;
    bool _user_quit_requested = false;
    ColorSchemeMonitor* color_scheme_monitor = nullptr;
    std::unique_ptr<UiThreadMailbox> _update_mailbox; // the update check posts its notice here
    std::unique_ptr<NotificationChain> notification_chain;
    std::unique_ptr<LogWatcher> log_watcher;
    QTimer* _log_timer = nullptr;

    // Widgets that other areas address by name.
    QPushButton* onboarding_button = nullptr;
    QPushButton* settings_button = nullptr;
    QLabel* hero_eyebrow = nullptr;
    QLabel* hero_title = nullptr;
    QLabel* hero_desc = nullptr;
    ToggleSwitch* auto_checker_switch = nullptr;
    QLabel* auto_switch_label = nullptr;
    QListWidget* folder_list = nullptr;
    QFrame* empty_state_widget = nullptr;
    QPushButton* add_folder_button = nullptr;
    QPushButton* remove_folder_button = nullptr;
    QPushButton* open_finder_button = nullptr;
    QLabel* launch_agent_status_label = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    LaunchAgentStatus query_agent_status() const;
};

} // namespace sorvane
