// The application's main window. It builds the header, the status-and-folders card,
// the tools row, the browser notice and the tray icon, and wires them to the
// controllers that hold the state and talk to the agent, the log and the update feed.
// Closing it only hides it (with a tray or without one: the banners go on); quitting is
// the settings' button. Files and folders dropped on it are converted by hand; a folder
// dropped on the folder list is added to it. On a screen too small for it, its content
// scrolls inside a smaller window.
#pragma once

#include "app/main_window/app_context.h"
#include "app/main_window/dialog_prompts.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QTimer;

namespace sorvane {

class ApplicationLoginEntry;
class AutoConversionController;
class ColorSchemeMonitor;
class ConfigManager;
class FolderListPanel;
class FolderOpener;
class FolderRegistry;
class HeaderRow;
class LaunchAgentManager;
class ManualToolsController;
class NotificationsController;
class StatusCard;
class TrayIcon;
class UpdateController;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppContext context = AppContext::from_system(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window in front, also when it was closed to the tray or minimised.
    void bring_to_front();
    // The one way to quit: the tray icon goes and the event loop ends.
    void quit();

    // Files and folders handed over (a drop, the command line, a later start): the
    // window comes to the front and the manual conversion runs for them.
    void convert_paths(const QStringList& paths);

    // How often the window looks again for a tray that was missing.
    static constexpr std::chrono::milliseconds kTrayProbeInterval{2000};

    // The one-time close notice shown in the tray, two lines.
    static QString close_to_tray_notice();
    // The same notice as a banner where no tray exists, two lines.
    static QString background_notice();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build_widgets();
    void connect_parts();
    void set_up_tray();
    void create_tray();
    void fit_to_screen();
    // The dropped paths and whether they land on the folder list.
    QStringList dropped_paths(const QMimeData* data) const;
    bool over_folder_list(const QPoint& position) const;
    bool accepts_drop(const QMimeData* data, const QPoint& position) const;
    NotificationChain::Routes notification_routes();
    void refresh_agent_status();
    void refresh_folder_list();
    void apply_theme();
    QIcon gear_icon() const;
    void toggle_from_tray(bool repeated);
    void show_settings();
    // The login entry follows its setting; a failure to write it is said once.
    void follow_login_setting(bool conversion_on);

    AppContext context_;
    std::unique_ptr<ConfigManager> config_;
    std::unique_ptr<LaunchAgentManager> agent_manager_;
    std::unique_ptr<FolderOpener> folder_opener_;
    std::unique_ptr<ApplicationLoginEntry> login_entry_;
    DialogPrompts prompts_;
    ColorSchemeMonitor* scheme_monitor_ = nullptr;

    // Controllers: children of the window (found by type), destroyed before what they use.
    std::unique_ptr<AutoConversionController> conversion_;
    std::unique_ptr<FolderRegistry> folders_;
    std::unique_ptr<ManualToolsController> manual_tools_;
    std::unique_ptr<NotificationsController> notifications_;
    std::unique_ptr<UpdateController> updates_;

    // Widgets, owned by the window's widget tree.
    HeaderRow* header_ = nullptr;
    StatusCard* status_card_ = nullptr;
    FolderListPanel* folder_panel_ = nullptr;
    TrayIcon* tray_ = nullptr;
    QTimer* tray_probe_ = nullptr; // runs while there is no tray
    bool quit_requested_ = false;
};

} // namespace sorvane
