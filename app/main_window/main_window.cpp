/*
 * Builds the main window and joins the controllers to the widgets, with little logic of its own.
 * The constructor makes the controllers, then the widgets, then the connections, and only
 * afterwards syncs with the agent, sets up the tray and starts the notifications and the update
 * check. Controllers report changes by signals, and the window answers by reading their state
 * afresh into the status card, the folder list and the tray. The controllers share the
 * configuration and prompts_ by reference, so both must outlive them. Closing the window hides it,
 * while quit() ends the application.
 */
#include "app/main_window/main_window.h"

#include "agent/launch_agent_manager.h"
#include "app/auto_conversion/application_login_entry.h"
#include "app/auto_conversion/auto_conversion_controller.h"
#include "app/branding/branding.h"
#include "app/dialogs/about_dialog.h"
#include "app/dialogs/browser_compat_dialog.h"
#include "app/dialogs/log_viewer_dialog.h"
#include "app/dialogs/onboarding_dialog.h"
#include "app/dialogs/settings_dialog.h"
#include "app/folders/folder_list_panel.h"
#include "app/folders/folder_registry.h"
#include "app/main_window/browser_notice_row.h"
#include "app/main_window/header_row.h"
#include "app/main_window/status_card.h"
#include "app/main_window/tools_row.h"
#include "app/main_window/tray_icon.h"
#include "app/manual_tools/manual_tools_controller.h"
#include "app/manual_tools/run_progress_panel.h"
#include "app/notifications/notifications_controller.h"
#include "app/notifications/tray_balloon.h"
#include "app/resources/resource_paths.h"
#include "app/theme/color_scheme.h"
#include "app/theme/theme.h"
#include "app/update_check/update_controller.h"
#include "platform/desktop_words.h"
#include "platform/folder_opener.h"
#include "shared/bundle_layout.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"
#include "shared/log_writer.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <iostream>

namespace sorvane {

MainWindow::MainWindow(AppContext app_context, QWidget* parent)
    : QMainWindow(parent), context_(std::move(app_context)), prompts_(this) {
    // Empty fields of the context are filled in before anything uses them: the agent manager and
    // the login entry need the path, and calling an empty std::function throws
    // std::bad_function_call.
    if (context_.executable_path.empty()) {
        context_.executable_path = running_executable_path();
    }
    if (!context_.tray_available) {
        context_.tray_available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    }
    // The configuration store first, then the agent (its manager removes an agent of an
    // earlier release when it is built), then the update checker.
    config_ = std::make_unique<ConfigManager>(context_.home);
    agent_manager_ = context_.launch_agent_manager
                         ? context_.launch_agent_manager(context_.home)
                         : std::make_unique<LaunchAgentManager>(context_.home, context_.executable_path);
    // The default query asks the manager built just above, and it has to be in place before
    // conversion_ is given it.
    if (!context_.agent_status) {
        context_.agent_status = [this] { return agent_manager_->status(); };
    }
    folder_opener_ = make_folder_opener();
    login_entry_ = std::make_unique<ApplicationLoginEntry>(context_.home, context_.executable_path);
    // The order follows the arguments: conversion_ needs the agent manager, and folders_ is given
    // both the folder opener and conversion_.
    conversion_ = std::make_unique<AutoConversionController>(*config_, *agent_manager_, context_.agent_status,
                                                             context_.executable_path, prompts_, this);
    folders_ = std::make_unique<FolderRegistry>(context_.home, *config_, *folder_opener_, *conversion_,
                                                prompts_, this);
    manual_tools_ = std::make_unique<ManualToolsController>(context_.home, prompts_, this);
    updates_ = std::make_unique<UpdateController>(*config_, context_.update_options, prompts_, this);
    // scheme_monitor_ can stay null, so the constructor and create_tray test it before they
    // connect to it.
    if (QCoreApplication::instance()) {
        scheme_monitor_ = new ColorSchemeMonitor(this);
    }

    // The widgets come first because connect_parts needs the status card and the folder panel. The
    // connections come before sync_with_agent, so that a state change it signals already reaches
    // the switch.
    build_widgets();
    connect_parts();
    conversion_->sync_with_agent();
    refresh_agent_status();
    // connect_parts passes the switch on to the login entry only when it goes on; a stored "off"
    // reaches the entry here, at start.
    follow_login_setting(config_->is_launch_agent_enabled());
    set_up_tray();
    notifications_ = std::make_unique<NotificationsController>(notification_routes(), *config_,
                                                               central_log_path_for(context_.home), this);
    notifications_->request_authorization();
    connect(notifications_.get(), &NotificationsController::folderListStale, this,
            [this] { refresh_folder_list(); });
    // The notifications controller is the receiver, so Qt drops this connection together with it
    // and the lambda cannot run once it is destroyed.
    connect(manual_tools_.get(), &ManualToolsController::announce, notifications_.get(),
            [this](const QString& title, const QString& message, NotificationKind kind) {
                notifications_->notify(title, message, kind);
            });
    if (scheme_monitor_) {
        connect(scheme_monitor_, &ColorSchemeMonitor::colorSchemeChanged, this, [this] { apply_theme(); });
    }
    // Watching and the update check start last, when the handlers above are connected, so that no
    // early signal goes unheard.
    notifications_->start_watching();
    updates_->start();
}

// The members go in reverse order: each controller joins its worker thread before the
// agent manager its jobs use goes.
MainWindow::~MainWindow() = default;

// Needs config_ and manual_tools_ already built: the status card starts with the stored switch
// state, and the tools' signals are connected here. Widgets made without a parent get one when
// they are added to the layout, and the central widget then owns them.
void MainWindow::build_widgets() {
    setWindowTitle(QString::fromUtf8(branding::kAppNameKo));
    setGeometry(100, 100, 720, 680);
    // fit_to_screen reads this minimum back as the size the content needs, so changing it also
    // changes when the scroll area appears.
    setMinimumSize(720, 680);
    setStyleSheet(build_qss(palette_for_scheme(current_color_scheme())));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(28, 22, 28, 24);
    layout->setSpacing(14);

    header_ = new HeaderRow(icon_path_in(context_.resource_base), gear_icon());
    connect(header_, &HeaderRow::onboardingRequested, this, [this] {
        // A new dialog each time, so it always starts on its first page.
        OnboardingDialog dialog(*config_, this);
        dialog.exec();
    });
    connect(header_, &HeaderRow::settingsRequested, this, [this] { show_settings(); });
    layout->addWidget(header_);

    // The panel is handed to the status card and not to this layout. The pointer is kept for its
    // signals, its selection and the test whether a drop lies over it.
    folder_panel_ = new FolderListPanel;
    status_card_ = new StatusCard(folder_panel_, config_->is_launch_agent_enabled());
    layout->addWidget(status_card_);

    auto* tools = new ToolsRow;
    connect(tools, &ToolsRow::convertRequested, manual_tools_.get(), &ManualToolsController::convert_chosen);
    connect(tools, &ToolsRow::scanRequested, manual_tools_.get(), &ManualToolsController::scan_chosen);
    layout->addWidget(tools);

    auto* progress = new RunProgressPanel;
    connect(manual_tools_.get(), &ManualToolsController::runStarted, progress, &RunProgressPanel::begin);
    connect(manual_tools_.get(), &ManualToolsController::progressed, progress,
            &RunProgressPanel::show_progress);
    connect(manual_tools_.get(), &ManualToolsController::runFinished, progress, &RunProgressPanel::end);
    connect(progress, &RunProgressPanel::cancelRequested, manual_tools_.get(),
            &ManualToolsController::cancel);
    layout->addWidget(progress);

    auto* notice = new BrowserNoticeRow;
    connect(notice, &BrowserNoticeRow::clicked, this, [this] {
        BrowserCompatDialog dialog(this);
        dialog.exec();
    });
    layout->addWidget(notice);
    // The stretch takes the spare height of a taller window, so the rows stay together at the top.
    layout->addStretch(1);
    setCentralWidget(central);
    setAcceptDrops(true);
    // Has to follow setCentralWidget, because it may take the central widget out again and wrap
    // it.
    fit_to_screen();

    // The first fill is a direct call, as foldersChanged is connected only later, in
    // connect_parts.
    refresh_folder_list();
}

// Where the screen's free area is smaller than the window, the content keeps its size
// inside a scroll area and the window shrinks to the area; elsewhere nothing changes.
void MainWindow::fit_to_screen() {
    const QScreen* display = screen();
    if (display == nullptr) {
        return;
    }
    // The window manager's title bar and borders come on top of the window's own size.
    const QSize frame = windowHandle() && windowHandle()->isVisible()
                            ? frameGeometry().size() - geometry().size()
                            : QSize(0, 40);
    // Called from the constructor, the window is not visible yet and the assumed 40 pixels of
    // title bar count. A free area of 1366 by 728 then leaves 688 for the 680 wanted and nothing
    // changes; one of 1280 by 680 leaves 640, and the content goes into the scroll area.
    const QSize room = display->availableGeometry().size() - frame;
    const QSize wanted = minimumSize();
    if (room.width() >= wanted.width() && room.height() >= wanted.height()) {
        return;
    }
    // takeCentralWidget gives the widget up without deleting it; setting the scroll area directly
    // would delete the old central widget with all its rows. Its minimum size then makes the area
    // scroll instead of squeezing the rows.
    QWidget* content = takeCentralWidget();
    content->setMinimumSize(wanted);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("windowScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The window's own background shows through, as without the scroll area.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#windowScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    setCentralWidget(scroll);
    // As wide as before plus the scroll bar, where the screen has that room.
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const QSize fitted = (wanted + QSize(bar, 0)).boundedTo(room.expandedTo(QSize(320, 240)));
    // The minimum has to drop before setGeometry, or the old height of 680 would still hold. With
    // a scroll bar of 12 pixels and a room of 1280 by 640, 732 by 680 is cut to 732 by 640 and the
    // minimum becomes 480 by 360.
    setMinimumSize(fitted.boundedTo(QSize(480, 360)));
    const QRect area = display->availableGeometry();
    // setGeometry places the area inside the frame, so the position is moved by one side border
    // and by the frame's whole height; otherwise the title bar would lie above the free area.
    setGeometry(area.x() + std::max(0, frame.width() / 2), area.y() + std::max(0, frame.height()),
                fitted.width(), fitted.height());
}

void MainWindow::connect_parts() {
    // The switch only asks: request() gets the wish and whether any folder is watched, and the
    // state the switch then shows comes back through switchStateChanged.
    connect(status_card_, &StatusCard::switchToggled, conversion_.get(),
            [this](bool checked) { conversion_->request(checked, !folders_->folders().empty()); });
    connect(conversion_.get(), &AutoConversionController::switchStateChanged, status_card_,
            &StatusCard::set_switch_checked);
    // Only going on is passed to the login entry; when conversion goes off, the entry is left
    // alone at that moment.
    connect(conversion_.get(), &AutoConversionController::switchStateChanged, this, [this](bool on) {
        if (on) {
            follow_login_setting(true);
        }
    });
    connect(conversion_.get(), &AutoConversionController::busyChanged, status_card_,
            [this](bool busy, bool installing) {
                if (busy) {
                    status_card_->show_busy(installing);
                } else {
                    status_card_->end_busy();
                }
            });
    connect(conversion_.get(), &AutoConversionController::statusChanged, this,
            [this] { refresh_agent_status(); });

    connect(folders_.get(), &FolderRegistry::foldersChanged, this, [this] { refresh_folder_list(); });
    connect(folder_panel_, &FolderListPanel::addRequested, folders_.get(), &FolderRegistry::add);
    // Removing and opening read the panel's selection when the signal arrives, while add() takes
    // no folder and has to ask for one.
    connect(folder_panel_, &FolderListPanel::removeRequested, folders_.get(),
            [this] { folders_->remove(folder_panel_->selected_folder()); });
    connect(folder_panel_, &FolderListPanel::openRequested, folders_.get(),
            [this] { folders_->open(folder_panel_->selected_folder()); });
    connect(folders_.get(), &FolderRegistry::folderPresent, folder_panel_,
            &FolderListPanel::show_folder_present);
    connect(folder_panel_, &FolderListPanel::convertRequested, manual_tools_.get(),
            &ManualToolsController::convert_watched_folder);
    connect(manual_tools_.get(), &ManualToolsController::watchedFoldersTouched, this,
            [this] { refresh_folder_list(); });
}

// Also runs in the constructor before set_up_tray, hence the test for tray_; create_tray shows the
// state itself to make up for it.
void MainWindow::refresh_agent_status() {
    status_card_->show_agent_status(conversion_->agent_status(), folders_->folders().size());
    if (tray_) {
        tray_->show_conversion_state(conversion_->enabled());
    }
}

// The card's hero depends on the number of folders as well as on the agent, so a changed list has
// to redraw both. Needs folder_panel_ and status_card_ to exist.
void MainWindow::refresh_folder_list() {
    folder_panel_->set_folders(folders_->folder_states());
    status_card_->show_hero(conversion_->agent_status(), folders_->folders().size());
}

void MainWindow::set_up_tray() {
    if (context_.tray_available()) {
        create_tray();
        return;
    }
    // A tray may come later (a panel or an extension started after the application):
    // Qt tells only through its answer changing, so the window asks again now and then.
    tray_probe_ = new QTimer(this);
    tray_probe_->setInterval(kTrayProbeInterval);
    connect(tray_probe_, &QTimer::timeout, this, [this] {
        if (context_.tray_available()) {
            // The timer stops before the tray is made, so the probe makes one tray and no second.
            tray_probe_->stop();
            create_tray();
        }
    });
    tray_probe_->start();
}

// May run long after the constructor, from the probe timer, so it connects the scheme monitor and
// shows the current conversion state itself instead of counting on an earlier refresh.
void MainWindow::create_tray() {
    tray_ = new TrayIcon(resources_dir(context_.resource_base), this);
    if (scheme_monitor_) {
        connect(scheme_monitor_, &ColorSchemeMonitor::colorSchemeChanged, tray_, &TrayIcon::refresh_image);
    }
    connect(tray_, &TrayIcon::windowToggleRequested, this,
            [this](bool repeated) { toggle_from_tray(repeated); });
    tray_->show();
    tray_->show_conversion_state(conversion_->enabled());
}

NotificationChain::Routes MainWindow::notification_routes() {
    // The route gets a function and not the pointer, so a tray that the probe creates later can be
    // found without building the routes again; until then the function gives null.
    auto tray_route = make_tray_balloon_route([this]() -> QSystemTrayIcon* { return tray_; },
                                              icon_path_in(context_.resource_base));
    return context_.notification_routes
               ? context_.notification_routes(std::move(tray_route))
               : platform_notification_routes(branding::kAppNameKo, std::move(tray_route));
}

QIcon MainWindow::gear_icon() const {
    return build_gear_icon(palette_for_scheme(current_color_scheme()).text_subtitle);
}

// The gear's colour is part of its picture, which a style sheet cannot change, so the icon is
// built anew along with the sheet.
void MainWindow::apply_theme() {
    setStyleSheet(build_qss(palette_for_scheme(current_color_scheme())));
    header_->set_gear_icon(gear_icon());
}

void MainWindow::show_settings() {
    // Each dialog is made anew for every opening and lives only while it is shown.
    SettingsDialog::Callbacks callbacks;
    // The log and the about box open from within the settings dialog, so their event loops run
    // nested inside its exec().
    callbacks.show_log = [this] {
        LogViewerDialog dialog(central_log_path_for(context_.home), this);
        dialog.exec();
    };
    callbacks.show_about = [this] {
        AboutDialog dialog(icon_path_in(context_.resource_base), this);
        dialog.exec();
    };
    callbacks.quit = [this] { quit(); };
    callbacks.sound_toggled = [this](bool checked) { notifications_->set_sound_enabled(checked); };
    callbacks.login_toggled = [this](bool checked) {
        std::string error;
        // choose() gets the state the user has just ticked, while follow_login_setting passes on
        // the conversion's state. The failure is shown in a box here because it answers a click.
        if (!login_entry_->choose(*config_, checked, &error)) {
            prompts_.show_message(UserPrompts::Icon::Warning, QStringLiteral("오류"),
                                  QStringLiteral("로그인 시 실행 항목을 만들지 못했습니다.\n\n") +
                                      QString::fromStdString(error));
        }
    };
    SettingsDialog dialog(*config_, std::move(callbacks), this);
    dialog.exec();
}

void MainWindow::follow_login_setting(bool conversion_on) {
    std::string error;
    if (!login_entry_->follow(*config_, conversion_on, &error)) {
        // Not a box at every start: the window may not even be shown (a start at login).
        std::cerr << "[login] " << error << "\n";
    }
}

void MainWindow::toggle_from_tray(bool repeated) {
    // Visible for Qt is not enough: a minimised or unexposed window counts as off screen and is
    // brought forward, not hidden. With `repeated` set the window is never hidden, even when it is
    // on screen.
    const bool on_screen = isVisible() && !isMinimized() && (!windowHandle() || windowHandle()->isExposed());
    if (on_screen && !repeated) {
        hide();
    } else {
        bring_to_front();
    }
}

void MainWindow::bring_to_front() {
    // Clears only the minimised bit and keeps the others, so a maximised window comes back
    // maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (isVisible() && windowHandle() && !windowHandle()->isExposed()) {
        hide(); // shown for Qt but not mapped: show() alone would do nothing
    }
    show();
    // Follows show(), since activateWindow() has no effect on a window that is not visible.
    raise();
    activateWindow();
}

// %1 stands twice in the text and both places get the name. The three values go into one arg()
// call, so a percent sign inside one of them is not taken for a place marker.
QString MainWindow::close_to_tray_notice() {
    return QStringLiteral("창을 닫아도 %1는 %2에서 계속 실행돼요. %3 아이콘을 누르면 언제든 "
                          "다시 열 수 있어요.\n앱을 완전히 종료하려면 설정에서 '%1 완전히 종료' 버튼을 "
                          "눌러주세요.")
        .arg(QString::fromUtf8(branding::kAppNameKo), QString::fromUtf8(desktop_words::tray_area()),
             QString::fromUtf8(desktop_words::tray_icon_place()));
}

// The wording for a session without a tray: it names starting the program again as the way back,
// because there is no icon to press.
QString MainWindow::background_notice() {
    return QStringLiteral(
               "창을 닫아도 %1는 백그라운드에서 계속 실행되고 변환 알림도 계속 보여드려요. %1를 다시 "
               "실행하면 창이 열려요.\n앱을 완전히 종료하려면 설정에서 '%1 완전히 종료' 버튼을 "
               "눌러주세요.")
        .arg(QString::fromUtf8(branding::kAppNameKo));
}

void MainWindow::quit() {
    // Set before anything else: in Qt 6 quit() first closes the windows, and one that ignores its
    // close event stops the quitting. With the flag set, closeEvent accepts.
    quit_requested_ = true;
    if (tray_) {
        tray_->hide();
    }
    QCoreApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (quit_requested_) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    // Without a tray too the process stays: the log watcher's banners are its presence,
    // and a later start (the menu, `sorvane`) brings the window back.
    event->ignore();
    hide();
    // The notice is tied to a stored flag and not to this run, so later starts do not repeat it.
    // Without a tray it goes through the notification routes; with one it is a tray message asked
    // for 5000 milliseconds.
    if (!config_->flag(config_key::kCloseToTrayNotified)) {
        if (!tray_) {
            notifications_->notify(QString::fromUtf8(branding::kAppNameKo), background_notice());
        } else if (QSystemTrayIcon::supportsMessages()) {
            tray_->showMessage(QString::fromUtf8(branding::kAppNameKo), close_to_tray_notice(),
                               QSystemTrayIcon::Information, 5000);
        }
        // Saved even when the tray could not show it: the notice is offered once.
        config_->set_flag(config_key::kCloseToTrayNotified, true);
    }
}

void MainWindow::convert_paths(const QStringList& paths) {
    // A window just shown is left to the window manager: hiding it again to remap it
    // races with the manager framing it.
    if (!isVisible() || isMinimized()) {
        bring_to_front();
    } else {
        raise();
        activateWindow();
    }
    // Comes after the window is brought forward, because the prompts given to the controller use
    // this window as their parent.
    manual_tools_->convert_paths(paths);
}

// Keeps only local files and folders, in the order of the drop: a web address dropped together
// with two files gives two paths. Null data gives an empty list, which the callers take as nothing
// to accept.
QStringList MainWindow::dropped_paths(const QMimeData* data) const {
    QStringList paths;
    if (data == nullptr || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

// `position` is in the window's coordinates. childAt gives the deepest widget there, usually
// something inside the panel, so the panel's descendants count as well as the panel itself; a
// point over no child gives null.
bool MainWindow::over_folder_list(const QPoint& position) const {
    const QWidget* under = childAt(position);
    return under != nullptr && (under == folder_panel_ || folder_panel_->isAncestorOf(under));
}

// Anywhere on the window: local files and folders. On the folder list: one folder.
bool MainWindow::accepts_drop(const QMimeData* data, const QPoint& position) const {
    const QStringList paths = dropped_paths(data);
    if (paths.isEmpty()) {
        return false;
    }
    // Two folders are refused over the list but taken elsewhere on the window; a single file is
    // refused over the list as well.
    return !over_folder_list(position) || (paths.size() == 1 && QFileInfo(paths.first()).isDir());
}

// Looks at the data and not at the position: a drag refused on entering gets no move events, so
// two files that enter over the list could not be accepted later beside it.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropped_paths(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

// Decided anew at each move, because the answer changes at the edge of the folder list.
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (accepts_drop(event->mimeData(), event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QPoint position = event->position().toPoint();
    // Checked once more for the place of the drop itself; after this `paths` is not empty, and
    // over the list it holds exactly one folder.
    if (!accepts_drop(event->mimeData(), position)) {
        event->ignore();
        return;
    }
    const QStringList paths = dropped_paths(event->mimeData());
    event->acceptProposedAction();
    // The dialogs that follow must not run inside the drag's own event handling: the
    // source waits for the drop to end.
    const bool to_list = over_folder_list(position);
    // The paths and the target are copied into the lambda, since the event and its data are gone
    // when the timer fires. With `this` as context the call is dropped if the window goes first.
    QTimer::singleShot(0, this, [this, paths, to_list] {
        if (to_list) {
            // add() takes no path, so the dropped folder waits in prompts_ as the answer to its
            // folder question. The reset afterwards matters when add() ends without asking: the
            // old path would otherwise answer the next ordinary adding.
            prompts_.answer_next_folder_choice(paths.first());
            folders_->add();
            prompts_.answer_next_folder_choice({});
        } else {
            manual_tools_->convert_paths(paths);
        }
    });
}

} // namespace sorvane
