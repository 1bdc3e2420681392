#include "app/onboarding_gate.h"

namespace sorvane {

void ensure_onboarding(const ConfigManager& config, QWidget* /*parent*/) {
    if (config.is_onboarding_completed()) {
        return;
    }
    // The onboarding dialog, shown modally with `parent`, comes here.
}

} // namespace sorvane
