// The alert sound played with a notification: on macOS `afplay` with the system's Glass
// sound, here the desktop's event sound (canberra_alert_sound.h), once for notifications
// that arrive together. Played in the background; a failure is never reported.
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
