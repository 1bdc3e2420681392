// Reopening the first-run introduction from the header.
#include "app/sorvane_app.h"

namespace sorvane {

void SorvaneApp::_reopen_onboarding() {
    // The onboarding dialog, with this window as parent, comes here.
}

} // namespace sorvane
