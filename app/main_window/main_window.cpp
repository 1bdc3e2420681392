#include "app/main_window/main_window.h"

#include "agent/launch_agent_manager.h"
#include "app/branding.h"
#include "app/toggle_switch.h"
#include "app/ui_thread_mailbox.h"
#include "platform/folder_opener.h"
#include "shared/bundle_layout.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvane {

SorvaneApp::SorvaneApp(AppContext app_context, QWidget* parent)
    : QMainWindow(parent), context(std::move(app_context)) {
    if (context.executable_path.empty()) {
        context.executable_path = running_executable_path();
    }
    if (!context.tray_available) {
        context.tray_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    }
    // The configuration store first, then the agent (its manager removes an agent of an
    // earlier release when it is built), then the update checker.
    config_manager = std::make_unique<ConfigManager>(context.home);
    launch_agent_manager = context.launch_agent_manager
                               ? context.launch_agent_manager(context.home)
                               : std::make_unique<LaunchAgentManager>(context.home, context.executable_path);
    if (!context.agent_status) {
        context.agent_status = [this] { return launch_agent_manager->get_launch_agent_status(); };
    }
    folder_opener = make_folder_opener();
    watched_folders = config_manager->get_checked_folders();
    update_checker = std::make_unique<UpdateChecker>(*config_manager, context.update_options);
    if (QCoreApplication::instance()) {
        color_scheme_monitor = new ColorSchemeMonitor(this);
    }

    initUI();
    sync_launch_agent_state();
    update_launch_agent_status();
    _setup_tray_icon();
    _request_notification_authorization();
    if (color_scheme_monitor) {
        connect(color_scheme_monitor, &ColorSchemeMonitor::colorSchemeChanged, this,
                [this] { _refresh_palette(); });
    }
    _setup_log_watcher();
    // A coarse timer may fire up to 5% early; the check waits two full seconds.
    QTimer::singleShot(2000, Qt::PreciseTimer, this, [this] { _check_for_updates(); });
}

SorvaneApp::~SorvaneApp() {
    // Threads are children of the window; none may be destroyed while it still runs a
    // job that uses the agent manager.
    for (QThread* thread : findChildren<QThread*>()) {
        thread->quit();
        thread->wait();
    }
}

void SorvaneApp::initUI() {
    setWindowTitle(QString::fromUtf8(branding::kAppNameKo));
    setGeometry(100, 100, 720, 680);
    setMinimumSize(720, 680);
    apply_styles();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(28, 22, 28, 24);
    layout->setSpacing(14);
    layout->addLayout(_build_header_row());
    layout->addWidget(_build_status_and_folders_card());
    layout->addWidget(_build_tools_row());
    layout->addWidget(_build_browser_warning_row());
    layout->addStretch(1);
    setCentralWidget(central);

    update_folder_display();
    on_folder_selection_changed();
}

LaunchAgentStatus SorvaneApp::query_agent_status() const { return context.agent_status(); }

} // namespace sorvane
