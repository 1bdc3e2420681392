// An X display of its own for end-to-end tests of the real application: Xvfb with
// icewm (a window manager with a system tray), started by scripts/virtual_display.sh as
// for scripts/start.sh; window lookup by title, the tray's icons and screenshots into
// build/test-artifacts/.
#pragma once

#include "tests/support/process_runner.h"

#include <QImage>

#include <string>
#include <vector>

namespace sorvane::test {

// $SORVANE_BUILD_DIR, or "build".
std::string build_dir();
// build/test-artifacts, created when missing.
std::string artifacts_dir();

class X11Session {
public:
    // With the tray from the start, or (Later) a desktop without one until bring_up_tray.
    enum class Tray { AtStart, Later };

    explicit X11Session(Tray tray = Tray::AtStart);
    ~X11Session(); // ends the display and its window manager
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool ready() const { return ready_; }
    // Restarts the window manager with its tray; true once the tray is up.
    bool bring_up_tray();
    const std::string& display() const { return display_; }

    ProcessOptions options(std::vector<std::string> extra = {}) const;
    std::string run(const std::vector<std::string>& argv) const;
    std::string tree() const;

    // The visible top-level window with this exact title.
    std::string find_window(const std::string& title) const;

    // The application's window docked in icewm's tray (X11 system tray protocol).
    std::string find_tray_icon(const std::string& window_class) const;

    QImage screenshot(const std::string& window, const std::string& name) const;

private:
    std::string display_;
    BackgroundProcess display_script_;
    bool ready_ = false;
};

} // namespace sorvane::test
