// One user's whole way through the system, with every part real: the bundle's
// application in a fresh home under Xvfb with a tray-capable window manager, driven
// through the accessibility bus as a screen reader would drive it; the launchd
// stand-in running the bundle's helper; a private session bus whose notification
// server records every banner. First start with the introduction, a folder added
// through the guide and the chooser, conversion switched on, decomposed Hangul files
// and a decomposed tree copied in and renamed, the banner, the log viewer, the folder
// renamed away, conversion switched off, and the quit from the settings.
// Screenshots of the main steps land in build/test-artifacts/journey-*.png.
#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "shared/unicode_names.h"
#include "tests/app/notify/notification_server_process.h"
#include "tests/app/support/x11_session.h"
#include "tests/e2e/accessibility_client.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace sorvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::Accessible;
using test::AccessibleState;
using test::nfc;
using test::nfd;

const std::string kAppName = "소르바네";
const std::string kLabel = build::kAgentLabel;

// What the user copies in: names as macOS writes them, plus one plain name.
const std::vector<std::string> kCopiedFiles = {
    "회의록.txt",
    "견적서 최종.pdf",
    "프로젝트 자료/readme.txt",
    "프로젝트 자료/예산.xlsx",
    "프로젝트 자료/디자인 시안/표지.png",
};
// Entries whose names are decomposed Hangul: files and folders.
constexpr int kDecomposedEntries = 6;

std::string decomposed_path(const std::string& relative) {
    std::string out;
    for (const auto& part : fs::path(relative)) {
        out += (out.empty() ? "" : "/") + nfd(part.string());
    }
    return out;
}

// Relative path -> content of every file below `root`.
std::map<std::string, std::string> tree_files(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            out[fs::relative(entry.path(), root).string()] = test::read_text(entry.path().string());
        }
    }
    return out;
}

bool any_decomposed_name(const std::string& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (is_hangul_nfd(entry.path().filename().string())) {
            return true;
        }
    }
    return false;
}

bool is_red(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
}

// The longest unbroken horizontal run of red pixels in the box. Red text alone breaks
// at every glyph and space; a line drawn through it does not.
int longest_red_run(const QImage& image, const QRect& box) {
    const QRect area = box.intersected(image.rect());
    int longest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = is_red(image.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

class UserJourneyE2E : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ready()) << "Xvfb and icewm did not come up";
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run this test under dbus-run-session";
        ::mkdir(runtime_dir().c_str(), 0700);
        a11y_.emplace(session_.options({"XDG_RUNTIME_DIR=" + runtime_dir()}));
        ASSERT_TRUE(a11y_->connected()) << "no accessibility bus";
        server_.emplace(home_.path() + "/notifications.jsonl");
        ASSERT_TRUE(server_->ready()) << server_->err();
    }
    void TearDown() override {
        app_.reset();
        test::launchctl(home_.path(), {"bootout", test::gui_service(kLabel)});
    }

    std::string runtime_dir() const { return home_.path() + "/run"; }

    // The program on its way: the build's bundle, or an installed copy named by
    // $SORVANE_APP_PROGRAM (the package tests), which runs with a search path that holds
    // nothing of the build and must find the launchd stand-in beside its installation.
    static std::string app_program() {
        const char* installed = std::getenv("SORVANE_APP_PROGRAM");
        return installed != nullptr && *installed != '\0'
                   ? installed
                   : test::build_dir() + "/Sorvane.app/Contents/MacOS/Sorvane";
    }
    std::vector<std::string> app_env() const {
        if (std::getenv("SORVANE_APP_PROGRAM") != nullptr) {
            return {"HOME=" + home_.path(), "PATH=/usr/local/bin:/usr/bin:/bin"};
        }
        return test::standin_env(home_.path());
    }
    // The window's instance name (the first part of WM_CLASS): the started file's name.
    static std::string instance_name() { return fs::path(app_program()).filename().string(); }
    std::string autostart_path() const { return home_.path() + "/.config/autostart/" + kLabel + ".desktop"; }

    void start_app() {
        std::vector<std::string> env = app_env();
        env.push_back("XDG_RUNTIME_DIR=" + runtime_dir());
        env.push_back("QT_QPA_PLATFORM=xcb");
        app_ = std::make_unique<test::BackgroundProcess>(std::vector<std::string>{app_program()},
                                                         session_.options(env));
        ASSERT_TRUE(
            test::wait_until([&] { return (app_root_ = a11y_->application(kAppName)).has_value(); }, 30s))
            << "the application did not appear on the accessibility bus\n"
            << app_->err();
    }

    // The shown top-level window (main window, dialog, message box) with this title.
    std::optional<Accessible> shown_window(const std::string& title) {
        for (const Accessible& window : a11y_->children(*app_root_)) {
            if (a11y_->name(window) == title && a11y_->has_state(window, AccessibleState::Showing)) {
                return window;
            }
        }
        return std::nullopt;
    }
    Accessible wait_window(const std::string& title) {
        std::optional<Accessible> window;
        test::wait_until([&] { return (window = shown_window(title)).has_value(); }, 30s);
        if (!window) {
            ADD_FAILURE() << "no window \"" << title << "\"; the application shows:\n"
                          << a11y_->dump(*app_root_);
            return {};
        }
        return *window;
    }
    bool wait_gone(const std::string& title) {
        return test::wait_until([&] { return !shown_window(title).has_value(); }, 15s);
    }

    // The first object below `root` with this role whose name starts with `name`.
    Accessible widget(const Accessible& root, const std::string& role, const std::string& name) {
        std::optional<Accessible> found;
        test::wait_until(
            [&] {
                found = a11y_->find(root, [&](const Accessible& object) {
                    return a11y_->role(object) == role && a11y_->name(object).starts_with(name);
                });
                return found.has_value();
            },
            5s);
        if (!found) {
            ADD_FAILURE() << "no " << role << " \"" << name << "\" in\n" << a11y_->dump(root);
            return {};
        }
        return *found;
    }
    void press(const Accessible& root, const std::string& role, const std::string& name) {
        const Accessible target = widget(root, role, name);
        EXPECT_TRUE(a11y_->press(target)) << role << " \"" << name << "\"";
    }
    // The labels of a message box, joined by line feeds.
    std::string box_text(const Accessible& box) {
        std::string out;
        for (const Accessible& label :
             a11y_->find_all(box, [&](const Accessible& object) { return a11y_->role(object) == "label"; })) {
            out += a11y_->name(label) + "\n";
        }
        return out;
    }
    // Reads the message box with this title, then answers it with its button.
    std::string answer_box(const std::string& title, const std::string& button,
                           const std::string& shot = "") {
        const Accessible box = wait_window(title);
        const std::string text = box_text(box);
        if (!shot.empty()) {
            screenshot(shot);
        }
        press(box, "push button", button);
        EXPECT_TRUE(wait_gone(title)) << title;
        return text;
    }

    std::vector<nlohmann::json> banners_titled(const std::string& summary) const {
        std::vector<nlohmann::json> out;
        for (const auto& banner : server_->calls()) {
            if (banner.value("summary", "") == summary) {
                out.push_back(banner);
            }
        }
        return out;
    }

    int helper_pid() { return test::listed_pid(test::launchctl(home_.path(), {"list", kLabel}).out); }
    std::string plist_path() const { return home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"; }

    QImage screenshot(const std::string& name) {
        test::wait_until([] { return false; }, 400ms); // let the last paint land
        return session_.screenshot("root", "journey-" + name + ".png");
    }

    test::X11Session session_;
    test::TempHome home_;
    std::optional<test::AccessibilityClient> a11y_;
    std::optional<test::NotificationServerProcess> server_;
    std::unique_ptr<test::BackgroundProcess> app_;
    std::optional<Accessible> app_root_;
};

TEST_F(UserJourneyE2E, FromFirstStartToQuit) {
    const std::string folder = home_.make_dir("받은 파일");
    const std::string staging = home_.make_dir("보낼 자료");
    for (const std::string& relative : kCopiedFiles) {
        const std::string path = staging + "/" + decomposed_path(relative);
        fs::create_directories(fs::path(path).parent_path());
        test::write_text(path, "내용: " + relative);
    }

    // First start: the introduction, and only after it the main window.
    ASSERT_NO_FATAL_FAILURE(start_app());
    const Accessible intro = wait_window("소르바네 시작하기");
    ASSERT_FALSE(intro.path.empty());
    EXPECT_FALSE(shown_window(kAppName));
    screenshot("01-onboarding");
    press(intro, "push button", "다음");
    ASSERT_FALSE(widget(intro, "push button", "시작하기").path.empty());
    press(intro, "push button", "시작하기");
    const Accessible window = wait_window(kAppName);
    ASSERT_FALSE(window.path.empty());
    EXPECT_FALSE(shown_window("소르바네 시작하기"));
    EXPECT_TRUE(ConfigManager(home_.path()).is_onboarding_completed());
    EXPECT_TRUE(test::wait_until([&] { return !session_.find_tray_icon(instance_name()).empty(); }, 10s))
        << "no icon in the tray";
    screenshot("02-main-window");

    // Add the folder: the one-time guide, then the chooser, answered as a user would.
    press(window, "push button", "폴더 추가");
    const Accessible guide = wait_window("자동 변환 폴더 추가 안내");
    ASSERT_FALSE(guide.path.empty());
    screenshot("03-folder-guide");
    press(guide, "push button", "폴더 선택으로");
    const Accessible chooser = wait_window("자동 변환에 추가할 폴더 선택");
    ASSERT_FALSE(chooser.path.empty());
    const Accessible path_field = widget(chooser, "text", "디렉터리");
    ASSERT_TRUE(a11y_->set_text(path_field, folder));
    screenshot("04-folder-chooser");
    press(chooser, "push button", "선택");
    const std::string added = answer_box("성공", "확인", "05-folder-added");
    EXPECT_NE(added.find("자동 변환 폴더가 추가되었습니다.\n\n" + folder), std::string::npos) << added;
    EXPECT_EQ(ConfigManager(home_.path()).checked_folders(), std::vector<std::string>{folder});
    EXPECT_FALSE(widget(window, "list item", "받은 파일").path.empty());

    // Switch conversion on: the agent is installed and the stand-in runs the bundle's helper.
    const Accessible toggle = widget(window, "check box", "자동 변환");
    EXPECT_FALSE(a11y_->has_state(toggle, AccessibleState::Checked));
    EXPECT_TRUE(a11y_->press(toggle));
    const std::string on = answer_box("활성화 완료", "확인", "06-switched-on");
    EXPECT_NE(on.find("자동 변환이 켜졌습니다."), std::string::npos) << on;
    EXPECT_TRUE(a11y_->has_state(toggle, AccessibleState::Checked));
    EXPECT_TRUE(ConfigManager(home_.path()).is_launch_agent_enabled());
    EXPECT_TRUE(test::exists(plist_path()));
    int pid = 0;
    ASSERT_TRUE(test::wait_until([&] { return (pid = helper_pid()) > 0; }, 15s))
        << test::launchctl(home_.path(), {"list", kLabel}).err;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe"),
              fs::canonical(app_program()).parent_path() / "Sorvane-Helper");
    // The next login starts the stand-in's login step, which starts the agent again.
    EXPECT_TRUE(test::exists(autostart_path()));
    EXPECT_FALSE(widget(window, "label", "ON").path.empty());

    // Copy the decomposed files and tree in; the helper renames every entry to NFC and
    // the window announces each batch it reads in the log.
    for (const auto& entry : fs::directory_iterator(staging)) {
        fs::copy(entry.path(), fs::path(folder) / entry.path().filename(), fs::copy_options::recursive);
    }
    std::map<std::string, std::string> expected;
    for (const auto& [relative, content] : tree_files(staging)) {
        expected[to_nfc(relative)] = content;
    }
    EXPECT_TRUE(test::wait_until([&] { return !any_decomposed_name(folder); }, 20s));
    EXPECT_EQ(tree_files(folder), expected);
    const auto announced = [&] {
        int count = 0;
        for (const auto& banner : banners_titled("소르바네 변환 완료")) {
            count += std::atoi(banner["body"].get<std::string>().c_str());
        }
        return count;
    };
    EXPECT_TRUE(test::wait_until([&] { return announced() >= kDecomposedEntries; }, 10s))
        << test::read_text(server_->record_path());
    EXPECT_EQ(announced(), kDecomposedEntries);
    for (const auto& banner : banners_titled("소르바네 변환 완료")) {
        const std::string body = banner["body"];
        EXPECT_EQ(body, std::to_string(std::atoi(body.c_str())) + "개 파일 이름을 변환했습니다.");
        EXPECT_EQ(banner["app_name"], kAppName);
    }
    screenshot("07-converted");

    // The log viewer, opened from the settings, shows what the helper wrote.
    press(window, "push button", "설정");
    const Accessible settings = wait_window("설정");
    ASSERT_FALSE(settings.path.empty());
    press(settings, "push button", "로그 보기");
    const Accessible viewer = wait_window(kAppName + " 로그");
    ASSERT_FALSE(viewer.path.empty());
    EXPECT_FALSE(shown_window("설정"));
    // The viewer reads the log on its worker: its text comes a moment after the window.
    std::string shown_log;
    EXPECT_TRUE(test::wait_until(
        [&] { return !(shown_log = a11y_->text(widget(viewer, "text", ""))).empty(); }, 10s));
    const std::vector<std::string> log_lines = test::split_lines(test::read_text(home_.log_path()));
    int renamed_lines = 0;
    for (const std::string& line : log_lines) {
        if (line.find("자동 변환 성공: ") != std::string::npos) {
            ++renamed_lines;
            EXPECT_NE(shown_log.find(line), std::string::npos) << line;
        }
    }
    EXPECT_GE(renamed_lines, 1);
    for (const std::string& relative : kCopiedFiles) {
        if (relative.find("readme") == std::string::npos) {
            const std::string name = fs::path(relative).filename().string();
            EXPECT_NE(shown_log.find(nfd(name) + " → " + nfc(name)), std::string::npos) << name;
        }
    }
    screenshot("08-log-viewer");
    press(viewer, "push button", "닫기");
    EXPECT_TRUE(wait_gone(kAppName + " 로그"));

    // The folder is renamed away: a warning banner, and its row is struck through.
    const std::string moved = home_.path() + "/받은 파일 (옮김)";
    fs::rename(folder, moved);
    EXPECT_TRUE(
        test::wait_until([&] { return !banners_titled("자동 변환 폴더가 사라졌습니다").empty(); }, 10s))
        << test::read_text(server_->record_path());
    const auto missing = banners_titled("자동 변환 폴더가 사라졌습니다");
    ASSERT_EQ(missing.size(), 1U);
    EXPECT_EQ(
        missing[0]["body"],
        "\"받은 파일\"를 찾을 수 없습니다.\n이름이 바뀌었거나 이동됐을 수 있어요. 앱에서 재등록해주세요.");
    const Accessible row = widget(window, "list item", "받은 파일 (찾을 수 없음)");
    const QRect row_box = a11y_->extents(row);
    const QImage with_missing = screenshot("09-folder-missing");
    ASSERT_FALSE(row_box.isEmpty());
    // The name "받은 파일" is about 50 pixels wide; red glyphs alone give runs below 10.
    EXPECT_GE(longest_red_run(with_missing, row_box), 30) << "the folder's name is not struck through";

    // Switch conversion off: the agent goes and the helper with it.
    EXPECT_TRUE(a11y_->press(toggle));
    const std::string off = answer_box("알림", "확인", "10-switched-off");
    EXPECT_NE(off.find("자동 변환이 꺼졌습니다."), std::string::npos) << off;
    EXPECT_FALSE(a11y_->has_state(toggle, AccessibleState::Checked));
    EXPECT_FALSE(ConfigManager(home_.path()).is_launch_agent_enabled());
    EXPECT_FALSE(test::exists(plist_path()));
    EXPECT_FALSE(test::exists(autostart_path()));
    EXPECT_TRUE(test::wait_until([&] { return !test::process_alive(pid); }, 30s)) << "helper " << pid;
    EXPECT_EQ(test::launchctl(home_.path(), {"list", kLabel}).exit_code, 113);

    // Quit from the settings, confirmed: the process ends with status 0.
    press(window, "push button", "설정");
    const Accessible settings_again = wait_window("설정");
    ASSERT_FALSE(settings_again.path.empty());
    press(settings_again, "push button", kAppName + " 완전히 종료");
    answer_box("완전히 종료", "예", "11-quit-confirm");
    test::ProcessResult result;
    ASSERT_TRUE(app_->wait(15s, &result)) << "the application is still running";
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(test::wait_until([&] { return session_.find_tray_icon(instance_name()).empty(); }, 5s));
}

} // namespace
} // namespace sorvane
