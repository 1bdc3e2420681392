// One sound for notifications that arrive together: a play within `gap` of the last
// sound heard is dropped, so two banners a few milliseconds apart do not play two
// overlapping sounds.
#pragma once

#include "platform/alert_sound.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace sorvane {

class CoalescedAlertSound : public AlertSound {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kGap{1000};

    explicit CoalescedAlertSound(std::unique_ptr<AlertSound> sound, std::chrono::milliseconds gap = kGap,
                                 Clock clock = std::chrono::steady_clock::now);

    void play() override;

private:
    std::unique_ptr<AlertSound> sound_;
    std::chrono::milliseconds gap_;
    Clock clock_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

} // namespace sorvane
