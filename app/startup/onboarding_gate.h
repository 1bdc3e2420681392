// The first-run gate: the introduction appears before the main window until the user
// has finished it once.
#pragma once

#include "shared/config_manager.h"

class QWidget;

namespace sorvane {

// Shows the introduction modally when onboarding_completed is false and waits for it to
// close; how it was closed does not matter.
void ensure_onboarding(const ConfigManager& config, QWidget* parent = nullptr);

} // namespace sorvane
