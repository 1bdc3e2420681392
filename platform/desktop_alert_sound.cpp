#include "platform/desktop_alert_sound.h"

#include "platform/detached_process.h"

#include <filesystem>
#include <system_error>

namespace sorvane {

DesktopAlertSound::DesktopAlertSound(std::vector<std::string> players, std::vector<std::string> sound_files)
    : players_(std::move(players)), sound_files_(std::move(sound_files)) {}

void DesktopAlertSound::play() {
    std::string sound;
    for (const auto& file : sound_files_) {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            sound = file;
            break;
        }
    }
    if (sound.empty()) {
        return;
    }
    for (const auto& player : players_) {
        if (!find_program(player).empty()) {
            start_detached(player, {sound}); // a sound that cannot play is not worth a message
            return;
        }
    }
}

std::unique_ptr<AlertSound> make_alert_sound() {
    // The freedesktop sound theme's message sounds; both players read Ogg files.
    return std::make_unique<DesktopAlertSound>(
        std::vector<std::string>{"pw-play", "paplay"},
        std::vector<std::string>{"/usr/share/sounds/freedesktop/stereo/message-new-instant.oga",
                                 "/usr/share/sounds/freedesktop/stereo/message.oga"});
}

} // namespace sorvane
