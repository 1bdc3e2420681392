#include "app/main_window/tray_icon.h"

#include "app/branding/branding.h"
#include "app/widgets/tray_icon_image.h"

namespace sorvane {

TrayIcon::TrayIcon(QString resources_folder, QObject* parent)
    : QSystemTrayIcon(parent), resources_folder_(std::move(resources_folder)) {
    setIcon(build_tray_icon_from(resources_folder_));
    setToolTip(QString::fromUtf8(branding::kAppNameKo));
    connect(this, &QSystemTrayIcon::activated, this, &TrayIcon::on_activated);
}

void TrayIcon::refresh_image() {
    setIcon(build_tray_icon_from(resources_folder_));
}

void TrayIcon::show_conversion_state(bool enabled) {
    const QString status = enabled ? QStringLiteral("자동 변환 중") : QStringLiteral("비활성");
    setToolTip(QString::fromUtf8(branding::kAppNameKo) + QStringLiteral(" — ") + status);
}

void TrayIcon::on_activated(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick) {
        return;
    }
    // A second activation close behind the first (a double click seen as two, a
    // restless hand) always shows: hiding a window whose showing the window manager has
    // not finished can leave it unmapped while Qt takes it for shown.
    const bool repeated = last_activation_.isValid() && last_activation_.elapsed() < kActivationGapMs;
    last_activation_.start();
    emit windowToggleRequested(repeated);
}

} // namespace sorvane
