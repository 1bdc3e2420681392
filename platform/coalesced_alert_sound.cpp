#include "platform/coalesced_alert_sound.h"

namespace sorvane {

CoalescedAlertSound::CoalescedAlertSound(std::unique_ptr<AlertSound> sound, std::chrono::milliseconds gap,
                                         Clock clock)
    : sound_(std::move(sound)), gap_(gap), clock_(std::move(clock)) {}

void CoalescedAlertSound::play() {
    const auto now = clock_();
    // Measured from the sound that played, so a steady stream still sounds once a gap.
    if (last_ && now - *last_ < gap_) {
        return;
    }
    last_ = now;
    sound_->play();
}

} // namespace sorvane
