/*
 * Runs the display script as a child process and works on the X display it starts through
 * command-line tools. The constructor waits for the script's first line of output and keeps it as
 * the display name; options() passes that name on as DISPLAY, and the window lookups and
 * screenshots go through run(), which uses it. Check ready() first: after a failed start the name
 * is empty.
 */
#include "tests/app/support/x11_session.h"

#include "shared/build_settings.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace sorvane::test {

using namespace std::chrono_literals;

std::string build_dir() {
    return std::getenv("SORVANE_BUILD_DIR") ? std::getenv("SORVANE_BUILD_DIR") : "build";
}

std::string artifacts_dir() {
    const std::string dir = build_dir() + "/test-artifacts";
    std::filesystem::create_directories(dir);
    return dir;
}

X11Session::X11Session(Tray tray)
    : display_script_(
          tray == Tray::AtStart
              ? std::vector<std::string>{std::string(build::kProjectRoot) + "/scripts/virtual_display.sh"}
              : std::vector<std::string>{std::string(build::kProjectRoot) + "/scripts/virtual_display.sh",
                                         "--no-tray"}) {
    // The script names the display on its first line once the window manager's tray is up.
    ready_ = wait_until(
        [&] { return display_script_.out().find('\n') != std::string::npos || !display_script_.running(); },
        60s);
    const std::string out = display_script_.out();
    // The wait also ends when the script exits, so a script that stopped without printing a full
    // line must still count as not ready.
    ready_ = ready_ && out.find('\n') != std::string::npos;
    if (ready_) {
        display_ = out.substr(0, out.find('\n'));
    }
}

bool X11Session::bring_up_tray() {
    display_script_.send_signal(SIGUSR1);
    // The newlines on both sides make only a whole line after the display name count.
    return wait_until([&] { return display_script_.out().find("\ntray\n") != std::string::npos; }, 60s);
}

X11Session::~X11Session() {
    // Ended with SIGTERM, so it stops both servers and removes icewm's settings.
    display_script_.send_signal(SIGTERM);
    (void)display_script_.wait(10s);
}

ProcessOptions X11Session::options(std::vector<std::string> extra) const {
    ProcessOptions o;
    o.env = {"DISPLAY=" + display_};
    o.env.insert(o.env.end(), extra.begin(), extra.end());
    return o;
}

std::string X11Session::run(const std::vector<std::string>& argv) const {
    return run_process(argv, options()).out;
}

std::string X11Session::tree() const {
    return run({"/usr/bin/xwininfo", "-root", "-tree"});
}

std::string X11Session::find_window(const std::string& title) const {
    // The anchors make the pattern cover the whole title. Of several matches the first id is kept;
    // no match gives an empty string.
    const std::string out = run({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    return out.substr(0, out.find('\n'));
}

std::string X11Session::find_tray_icon(const std::string& window_class) const {
    const std::string text = tree();
    const auto embedder = text.find("\"YXTrayEmbedder\"");
    if (embedder == std::string::npos) {
        return {};
    }
    // The first 0x after the embedder's own line begins the next window in the listing; searching
    // for it steps over a child count line in between.
    const auto line_start = text.find("0x", text.find('\n', embedder));
    const auto line_end = text.find('\n', line_start);
    const std::string line = text.substr(line_start, line_end - line_start);
    if (line.find("(\"" + window_class + "\"") == std::string::npos) {
        return {};
    }
    // A line starting `0x1400007 "app"` gives `0x1400007`.
    return line.substr(0, line.find(' '));
}

QImage X11Session::screenshot(const std::string& window, const std::string& name) const {
    const std::string path = artifacts_dir() + "/" + name;
    run({"/usr/bin/import", "-window", window, path});
    return QImage(QString::fromStdString(path));
}

} // namespace sorvane::test
