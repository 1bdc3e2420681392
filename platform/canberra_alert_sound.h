// The alert sound on Linux desktops: the freedesktop event sound "message-new-instant"
// played through libcanberra from the user's sound theme, and only while the desktop's
// event sounds are switched on (GNOME's org.gnome.desktop.sound settings, where that
// schema is installed; elsewhere on, with the freedesktop theme). A failure to play is
// never reported.
#pragma once

#include "platform/alert_sound.h"

#include <string>

struct ca_context;

namespace sorvane {

// What the desktop says about event sounds.
struct DesktopSoundSettings {
    bool event_sounds = true;
    std::string theme = "freedesktop";
};

// Read anew at each call: the user may switch them at any time.
DesktopSoundSettings desktop_sound_settings();

class CanberraAlertSound : public AlertSound {
public:
    static constexpr const char* kEventId = "message-new-instant";

    CanberraAlertSound();
    ~CanberraAlertSound() override;
    CanberraAlertSound(const CanberraAlertSound&) = delete;
    CanberraAlertSound& operator=(const CanberraAlertSound&) = delete;

    void play() override;

private:
    ca_context* context_ = nullptr;
};

} // namespace sorvane
