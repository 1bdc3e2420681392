// The alert sound on Linux desktops: the desktop's message sound, played by the first
// sound player that is installed. Without a sound file or a player nothing plays.
#pragma once

#include "platform/alert_sound.h"

#include <string>
#include <vector>

namespace sorvane {

class DesktopAlertSound : public AlertSound {
public:
    // The first existing file of `sound_files` is played with the first of `players`
    // found (names on the search PATH, or paths).
    DesktopAlertSound(std::vector<std::string> players, std::vector<std::string> sound_files);

    void play() override;

private:
    std::vector<std::string> players_;
    std::vector<std::string> sound_files_;
};

} // namespace sorvane
