// The alert sound played once for each notification: on macOS `afplay` with the
// system's Glass sound. Played in the background; a failure is never reported.
#pragma once

#include <memory>

namespace sorvane {

class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};

// The sound of the platform this program is built for.
std::unique_ptr<AlertSound> make_alert_sound();

} // namespace sorvane
