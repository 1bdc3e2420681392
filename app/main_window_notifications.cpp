// The log watcher and the notification chain.
#include "app/sorvane_app.h"

namespace sorvane {

void SorvaneApp::_request_notification_authorization() {
    // Asking the notification service for permission comes here.
}

void SorvaneApp::_setup_log_watcher() {
    // The 2-second poll of the central log comes here.
}

void SorvaneApp::_tray_notify(const QString& /*title*/, const QString& /*message*/, const QString& /*kind*/,
                              int /*duration_ms*/) {
    // Sound, then the native, tray and script routes, come here.
}

} // namespace sorvane
