#include "tests/app/support/x11_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

X11Session::X11Session() {
    // The server picks a free display itself and names it on its standard output, so
    // sessions started at the same moment never share one.
    xvfb_.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x900x24",
                                           "-nolisten", "tcp"});
    ready_ = wait_until([&] { return xvfb_->out().find('\n') != std::string::npos; }, 10s);
    if (!ready_) {
        return;
    }
    const std::string out = xvfb_->out();
    display_ = ":" + out.substr(0, out.find('\n'));
    // icewm's own fonts have no Hangul: window titles in screenshots would be blank.
    config_dir_.emplace();
    std::ofstream(config_dir_->path() + "/prefoverride")
        << "TitleFontNameXft=\"Noto Sans CJK KR:size=12\"\n"
        << "NormalTaskBarFontNameXft=\"Noto Sans CJK KR:size=12\"\n"
        << "ActiveTaskBarFontNameXft=\"Noto Sans CJK KR:size=12:bold\"\n";
    icewm_.emplace(std::vector<std::string>{"/usr/bin/icewm"},
                   options({"ICEWM_PRIVCFG=" + config_dir_->path()}));
    ready_ = wait_until([&] { return tree().find("\"SystemTray\"") != std::string::npos; }, 30s);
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
    const std::string out = run({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
    return out.substr(0, out.find('\n'));
}

std::string X11Session::find_tray_icon(const std::string& window_class) const {
    const std::string text = tree();
    const auto embedder = text.find("\"YXTrayEmbedder\"");
    if (embedder == std::string::npos) {
        return {};
    }
    const auto line_start = text.find("0x", text.find('\n', embedder));
    const auto line_end = text.find('\n', line_start);
    const std::string line = text.substr(line_start, line_end - line_start);
    if (line.find("(\"" + window_class + "\"") == std::string::npos) {
        return {};
    }
    return line.substr(0, line.find(' '));
}

QImage X11Session::screenshot(const std::string& window, const std::string& name) const {
    const std::string path = artifacts_dir() + "/" + name;
    run({"/usr/bin/import", "-window", window, path});
    return QImage(QString::fromStdString(path));
}

} // namespace sorvane::test
