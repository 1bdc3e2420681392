// The alert sound: plays that come together are one sound, and the desktop's event
// sound plays through libcanberra without a sound server too (nothing to hear, nothing
// to hang or crash), following GNOME's switch where its settings are installed.
#include "platform/canberra_alert_sound.h"
#include "platform/coalesced_alert_sound.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sorvane {
namespace {

using namespace std::chrono_literals;

class Counted : public AlertSound {
public:
    explicit Counted(int& count) : count_(count) {}
    void play() override { ++count_; }

private:
    int& count_;
};

TEST(CoalescedAlertSound, PlaysWithinTheGapOfTheLastSoundAreDropped) {
    // Each case: the times of the plays (ms after the start), how many sound.
    const struct {
        std::vector<int> at;
        int sounds;
    } cases[] = {
        {{0}, 1},
        {{0, 4}, 1},             // two banners 4 ms apart
        {{0, 999}, 1},           //
        {{0, 1000}, 2},          // a gap of a second is a new sound
        {{0, 600, 1200}, 2},     // measured from the sound heard, not from each play
        {{0, 400, 800, 1100}, 2} //
    };
    for (const auto& c : cases) {
        int count = 0;
        auto now = std::chrono::steady_clock::time_point{};
        CoalescedAlertSound sound(std::make_unique<Counted>(count), CoalescedAlertSound::kGap,
                                  [&] { return now; });
        for (int at : c.at) {
            now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(at);
            sound.play();
        }
        EXPECT_EQ(count, c.sounds) << testing::PrintToString(c.at);
    }
}

TEST(CanberraAlertSound, PlaysWithoutASoundServerAndReadsTheDesktopSwitch) {
    // The test's fresh home has no settings of its own: GNOME's defaults, or ours.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    const DesktopSoundSettings settings = desktop_sound_settings();
    EXPECT_TRUE(settings.event_sounds);
    EXPECT_EQ(settings.theme, "freedesktop");
    CanberraAlertSound sound;
    sound.play();
    sound.play();
}

} // namespace
} // namespace sorvane
