// The auto-conversion switch: its programmatic setting, the start-up reconciliation of
// the configuration with the agent, the status display and the click handler.
#include "app/sorvane_app.h"

#include "app/toggle_switch.h"

#include <QSignalBlocker>

namespace sorvane {

void SorvaneApp::set_auto_switch_checked(bool checked) {
    const QSignalBlocker blocker(auto_checker_switch);
    auto_checker_switch->setChecked(checked);
}

void SorvaneApp::sync_launch_agent_state() {
    // Start-up reconciliation of launch_agent_enabled with the installed agent comes here.
}

void SorvaneApp::update_launch_agent_status() {
    // The caption and status label texts and colours from the agent's status come here.
    _refresh_hero_status();
    _refresh_tray_state();
}

void SorvaneApp::toggle_auto_checking(int /*state*/) {
    // Validation, busy state and the install or uninstall job on a worker thread come here.
}

} // namespace sorvane
