// The Debian package as a user meets it, unpacked into a throwaway root
// ($SORVANE_PACKAGE_ROOT, made by the Package.Build test): its desktop files pass the
// desktop's checkers, the installed application is one instance per display, and the
// installed agent tool finds the launchd stand-in beside its installation, converts
// through the installed helper, and comes back after a new login through its autostart
// entry. Every program runs with a search path that holds nothing of the build.
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "tests/app/support/x11_session.h"
#include "tests/faults/process_scan.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::nfc;
using test::nfd;

const std::string kId = build::kBundleIdentifier;
const std::string kLabel = build::kAgentLabel;
const std::string kWindowTitle = "소르바네";

std::string package_root() {
    const char* root = std::getenv("SORVANE_PACKAGE_ROOT");
    return root != nullptr ? root : "";
}

// The value of `key` in a desktop file's main group.
std::string desktop_value(const std::string& file, const std::string& key) {
    const std::string text = test::read_text(file);
    const std::string marker = "\n" + key + "=";
    const auto at = text.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = at + marker.size();
    return text.substr(start, text.find('\n', start) - start);
}

// The program of an Exec value made of one quoted argument (what the agent writes).
std::string exec_program(const std::string& exec) {
    std::string program;
    for (size_t i = 1; i + 1 < exec.size(); ++i) {
        if (exec[i] == '\\') {
            ++i; // the value's escape and the quoting's escape both take one backslash
            if (exec[i] == '\\' && i + 2 < exec.size()) {
                ++i;
            }
        }
        program += exec[i];
    }
    return program;
}

// A text as xprop prints a STRING property: bytes beyond ASCII as octal escapes.
std::string xprop_string(const std::string& text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += '\\';
            out += static_cast<char>('0' + (c >> 6));
            out += static_cast<char>('0' + ((c >> 3) & 7));
            out += static_cast<char>('0' + (c & 7));
        }
    }
    return out;
}

class InstalledPackage : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(package_root().empty()) << "SORVANE_PACKAGE_ROOT is not set";
        ASSERT_TRUE(fs::is_directory(prefix())) << prefix();
        ::mkdir(runtime_dir().c_str(), 0700);
        ConfigManager(home_.path()).set_onboarding_completed(true);
    }
    void TearDown() override {
        for (const int pid : test::processes_of_home(home_.path())) {
            ::kill(pid, SIGKILL);
        }
    }

    std::string prefix() const { return package_root() + "/usr"; }
    std::string runtime_dir() const { return home_.path() + "/run"; }
    std::string bundle() const { return prefix() + "/lib/sorvane/Sorvane.app"; }
    std::string autostart_path() const { return home_.path() + "/.config/autostart/" + kLabel + ".desktop"; }
    std::string plist_path() const { return home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"; }

    // A user's environment: nothing of the build on the search path.
    test::ProcessOptions user_options(std::vector<std::string> extra = {}) const {
        extra.push_back("HOME=" + home_.path());
        extra.push_back("PATH=/usr/local/bin:/usr/bin:/bin");
        extra.push_back("XDG_RUNTIME_DIR=" + runtime_dir());
        extra.push_back("QT_QPA_PLATFORM=xcb");
        if (session_) {
            return session_->options(extra);
        }
        test::ProcessOptions options;
        options.env = extra;
        return options;
    }
    test::ProcessResult run(const std::vector<std::string>& argv) const {
        return test::run_process(argv, user_options());
    }

    // The running helpers of this home: processes whose program is the installed helper.
    std::vector<int> installed_helpers() const {
        const fs::path helper = fs::canonical(bundle() + "/Contents/MacOS/Sorvane-Helper");
        std::vector<int> found;
        for (const int pid : test::processes_of_home(home_.path())) {
            std::error_code ec;
            if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec) == helper) {
                found.push_back(pid);
            }
        }
        return found;
    }

    std::optional<test::X11Session> session_;
    test::TempHome home_;
};

TEST_F(InstalledPackage, DesktopFilesPassTheirCheckersAndTheIconIsInTheTheme) {
    const std::string desktop = prefix() + "/share/applications/" + kId + ".desktop";
    const test::ProcessResult entry = run({"/usr/bin/desktop-file-validate", desktop});
    EXPECT_EQ(entry.exit_code, 0) << entry.out << entry.err;
    EXPECT_EQ(entry.out, "");
    EXPECT_EQ(desktop_value(desktop, "Icon"), kId);
    EXPECT_EQ(desktop_value(desktop, "Exec"), "sorvane %F");

    const std::string metainfo = prefix() + "/share/metainfo/" + kId + ".metainfo.xml";
    const test::ProcessResult appstream = run({"/usr/bin/appstreamcli", "validate", "--no-net", metainfo});
    EXPECT_EQ(appstream.exit_code, 0) << appstream.out << appstream.err;
    const std::string info = test::read_text(metainfo);
    EXPECT_NE(info.find("<id>" + kId + "</id>"), std::string::npos);
    EXPECT_NE(info.find("<release version=\"" + std::string(build::kVersion) + "\""), std::string::npos);

    EXPECT_TRUE(test::exists(prefix() + "/share/icons/hicolor/scalable/apps/" + kId + ".svg"));
    for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string edge = std::to_string(size);
        const QImage icon(QString::fromStdString(prefix() + "/share/icons/hicolor/" + edge + "x" + edge +
                                                 "/apps/" + kId + ".png"));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }

    // The commands are relative links into the bundle, so the root can lie anywhere.
    for (const std::string command : {"sorvane", "sorvane-agent"}) {
        const fs::path link = prefix() + "/bin/" + command;
        ASSERT_TRUE(fs::is_symlink(link)) << link;
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << link;
        EXPECT_EQ(fs::canonical(link).parent_path(), fs::canonical(bundle() + "/Contents/MacOS"));
    }
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/bin/sorvane-convert"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/bin/sorvane-scan"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/lib/sorvane/launchd/launchctl"));
    EXPECT_TRUE(fs::is_regular_file(prefix() + "/lib/sorvane/launchd/launchd-login"));

    // man finds the pages, in Korean too; bash-completion finds each command's script.
    for (const std::string page : {"sorvane", "sorvane-convert", "sorvane-scan", "sorvane-agent"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/man/man1/" + page + ".1.gz")) << page;
        EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/man/ko/man1/" + page + ".1.gz")) << page;
    }
    for (const std::string command : {"sorvane-convert", "sorvane-scan", "sorvane-agent"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix() + "/share/bash-completion/completions/" + command))
            << command;
    }
}

// A second start raises the first window (from the tray, too) and ends with status 0;
// a first instance killed outright leaves nothing that stops the next start.
TEST_F(InstalledPackage, OneInstancePerDisplayAndACrashBlocksNothing) {
    session_.emplace();
    ASSERT_TRUE(session_->ready()) << "Xvfb and icewm did not come up";
    const std::string program = prefix() + "/bin/sorvane";
    auto first = std::make_unique<test::BackgroundProcess>(std::vector<std::string>{program}, user_options());
    std::string window;
    ASSERT_TRUE(
        test::wait_until([&] { return !(window = session_->find_window(kWindowTitle)).empty(); }, 30s))
        << first->err();

    // The menu entry names the window's class, so desktops match the two.
    const std::string wm_class = session_->run({"/usr/bin/xprop", "-id", window, "WM_CLASS"});
    const std::string entry_class =
        desktop_value(prefix() + "/share/applications/" + kId + ".desktop", "StartupWMClass");
    EXPECT_FALSE(entry_class.empty());
    EXPECT_NE(wm_class.find(", \"" + xprop_string(entry_class) + "\""), std::string::npos) << wm_class;

    // Closed to the tray, then started again: the first window comes back in front.
    session_->run({"/usr/bin/icesh", "-window", window, "close"});
    ASSERT_TRUE(test::wait_until([&] { return session_->find_window(kWindowTitle).empty(); }, 10s));
    const test::ProcessResult second = test::run_process({program}, user_options());
    EXPECT_EQ(second.exit_code, 0) << second.err;
    EXPECT_TRUE(test::wait_until([&] { return session_->find_window(kWindowTitle) == window; }, 10s));
    EXPECT_TRUE(test::wait_until(
        [&] {
            return session_->run({"/usr/bin/xdotool", "getactivewindow"}) == window + "\n";
        },
        10s))
        << "the first window did not get the focus";
    EXPECT_TRUE(first->running());

    // Killed outright, the first instance leaves its lock and socket behind...
    first->send_signal(SIGKILL);
    ASSERT_TRUE(first->wait(10s));
    size_t left_behind = 0;
    for (const auto& item : fs::directory_iterator(runtime_dir())) {
        left_behind += item.path().filename().string().starts_with("sorvane-") ? 1 : 0;
    }
    EXPECT_EQ(left_behind, 2u) << "a lock file and a socket";
    // ...and still the next start is a first start.
    test::BackgroundProcess third({program}, user_options());
    EXPECT_TRUE(test::wait_until([&] { return !session_->find_window(kWindowTitle).empty(); }, 30s))
        << third.err();
    EXPECT_TRUE(third.running());
}

// Without the stand-in beside the installation nor on the search path, the agent tool
// says so, fails, and writes nothing.
TEST_F(InstalledPackage, AnAgentToolWithoutTheStandInWritesNothing) {
    const std::string moved = home_.path() + "/Elsewhere/Sorvane.app";
    fs::create_directories(moved);
    fs::copy(bundle(), moved, fs::copy_options::recursive);
    const test::ProcessResult result = run({moved + "/Contents/MacOS/sorvane-agent", "install"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.err, "Launch Agent 설치 실패: launchctl을 찾을 수 없습니다: '" + home_.path() +
                              "/Elsewhere/launchd/launchctl'에도 PATH에도 없습니다\n");
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_FALSE(test::exists(autostart_path()));
}

// The installed agent runs the installed helper, which renames; after a new login (every
// process of the home killed, then the autostart entry's Exec run) it runs again.
TEST_F(InstalledPackage, TheAgentConvertsAndComesBackAfterANewLogin) {
    const std::string folder = home_.make_dir("Watched");
    ASSERT_TRUE(ConfigManager(home_.path()).add_checked_folder(folder));
    const std::string agent = prefix() + "/bin/sorvane-agent";
    const test::ProcessResult installed = run({agent, "install"});
    ASSERT_EQ(installed.exit_code, 0) << installed.out << installed.err;
    EXPECT_EQ(installed.out, "Launch Agent가 성공적으로 설치되었습니다.\n");

    ASSERT_TRUE(test::exists(autostart_path()));
    const test::ProcessResult checked = run({"/usr/bin/desktop-file-validate", autostart_path()});
    EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
    const std::string login_step = exec_program(desktop_value(autostart_path(), "Exec"));
    EXPECT_EQ(login_step, fs::canonical(prefix() + "/lib/sorvane/launchd/launchd-login").string());
    // Once the package is gone, desktops skip the entry instead of running a missing program.
    EXPECT_EQ(desktop_value(autostart_path(), "TryExec"), login_step);

    auto renamed = [&](const std::string& name) {
        test::write_text(folder + "/" + nfd(name), name);
        return test::wait_until([&] { return test::exists(folder + "/" + nfc(name)); }, 30s);
    };
    ASSERT_TRUE(test::wait_until([&] { return installed_helpers().size() == 1; }, 15s));
    EXPECT_TRUE(renamed("회의록.txt"));

    // A new login: nothing of this home survives, then the desktop runs the entry.
    for (const int pid : test::processes_of_home(home_.path())) {
        ::kill(pid, SIGKILL);
    }
    ASSERT_TRUE(test::wait_until([&] { return test::processes_of_home(home_.path()).empty(); }, 10s));
    const test::ProcessResult login = run({login_step});
    EXPECT_EQ(login.exit_code, 0) << login.out << login.err;
    EXPECT_TRUE(test::wait_until([&] { return installed_helpers().size() == 1; }, 15s));
    EXPECT_TRUE(renamed("견적서.pdf"));

    const test::ProcessResult removed = run({agent, "uninstall"});
    EXPECT_EQ(removed.exit_code, 0) << removed.out << removed.err;
    EXPECT_FALSE(test::exists(autostart_path()));
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_TRUE(test::wait_until([&] { return installed_helpers().empty(); }, 30s));
}

} // namespace
} // namespace sorvane
