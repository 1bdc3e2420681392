// Reopening the first-run introduction from the header.
#include "app/main_window/main_window.h"

#include "app/onboarding_dialog.h"

namespace sorvane {

void SorvaneApp::_reopen_onboarding() {
    // A new dialog each time, so it always starts on its first page.
    OnboardingDialog dialog(*config_manager, this);
    dialog.exec();
}

} // namespace sorvane
