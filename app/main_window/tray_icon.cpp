// The tray icon and the window's lifecycle: show and hide from the icon, close hides,
// and the one way to quit.
#include "app/main_window/main_window.h"

#include "app/branding.h"
#include "app/resource_paths.h"
#include "app/tray_icon_image.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

namespace sorvane {

QString SorvaneApp::close_to_tray_notice() {
    return QStringLiteral("창을 닫아도 %1는 메뉴 막대에서 계속 실행돼요. 오른쪽 위 아이콘을 누르면 언제든 "
                          "다시 열 수 있어요.\n앱을 완전히 종료하려면 설정에서 '%1 완전히 종료' 버튼을 "
                          "눌러주세요.")
        .arg(QString::fromUtf8(branding::kAppNameKo));
}

QIcon SorvaneApp::_build_tray_icon() const { return build_tray_icon_from(resources_dir(context.resource_base)); }

void SorvaneApp::_setup_tray_icon() {
    if (!context.tray_available()) {
        return;
    }
    tray_icon = new QSystemTrayIcon(_build_tray_icon(), this);
    tray_icon->setToolTip(QString::fromUtf8(branding::kAppNameKo));
    if (color_scheme_monitor) {
        connect(color_scheme_monitor, &ColorSchemeMonitor::colorSchemeChanged, this,
                [this] { _refresh_tray_pixmap(); });
    }
    connect(tray_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { _on_tray_activated(reason); });
    tray_icon->show();
    _refresh_tray_state();
}

void SorvaneApp::_on_tray_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) {
        return;
    }
    // A second activation close behind the first (a double click seen as two, a
    // restless hand) always shows: hiding a window whose showing the window manager has
    // not finished can leave it unmapped while Qt takes it for shown.
    const bool close_behind =
        _last_tray_activation.isValid() && _last_tray_activation.elapsed() < kTrayActivationGapMs;
    _last_tray_activation.start();
    const bool on_screen = isVisible() && !isMinimized() && (!windowHandle() || windowHandle()->isExposed());
    if (on_screen && !close_behind) {
        hide();
    } else {
        _show_main_window();
    }
}

void SorvaneApp::_show_main_window() {
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (isVisible() && windowHandle() && !windowHandle()->isExposed()) {
        hide(); // shown for Qt but not mapped: show() alone would do nothing
    }
    show();
    raise();
    activateWindow();
}

void SorvaneApp::_refresh_tray_pixmap() {
    if (tray_icon) {
        tray_icon->setIcon(_build_tray_icon());
    }
}

void SorvaneApp::_refresh_tray_state() {
    if (!tray_icon) {
        return;
    }
    const QString status = config_manager->is_launch_agent_enabled() ? QStringLiteral("자동 변환 중")
                                                                      : QStringLiteral("비활성");
    tray_icon->setToolTip(QString::fromUtf8(branding::kAppNameKo) + QStringLiteral(" — ") + status);
}

void SorvaneApp::_quit_application() {
    _user_quit_requested = true;
    if (tray_icon) {
        tray_icon->hide();
    }
    QCoreApplication::quit();
}

void SorvaneApp::closeEvent(QCloseEvent* event) {
    if (_user_quit_requested || !tray_icon) {
        event->accept();
        QCoreApplication::quit();
        return;
    }
    event->ignore();
    hide();
    if (!config_manager->get_flag("close_to_tray_notified")) {
        if (QSystemTrayIcon::supportsMessages()) {
            tray_icon->showMessage(QString::fromUtf8(branding::kAppNameKo), close_to_tray_notice(),
                                   QSystemTrayIcon::Information, 5000);
        }
        // Saved even when the tray could not show it: the notice is offered once.
        config_manager->set_flag("close_to_tray_notified", true);
    }
}

} // namespace sorvane
