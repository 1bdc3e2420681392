/*
 * Blocks the caller in a modal dialog unless onboarding is already recorded as completed.
 */
#include "app/startup/onboarding_gate.h"

#include "app/dialogs/onboarding_dialog.h"

namespace sorvane {

void ensure_onboarding(const ConfigManager& config, QWidget* parent) {
    if (config.is_onboarding_completed()) {
        return;
    }
    OnboardingDialog dialog(config, parent);
    dialog.exec();
}

} // namespace sorvane
