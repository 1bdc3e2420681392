// Login items as XDG autostart entries: the Exec line's quoting, where the entry lies,
// and an entry that the desktop's own checker accepts.
#include "platform/xdg_autostart.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace sorvane {
namespace {

TEST(DesktopExecLine, QuotesEveryArgumentAndEscapesTheValue) {
    struct Case {
        std::vector<std::string> command;
        std::string exec;
    };
    for (const Case& c : {
             Case{{"/usr/lib/sorvane/launchd/launchd-login"}, R"("/usr/lib/sorvane/launchd/launchd-login")"},
             Case{{"/home/김 철수/bin/login", "a b"}, R"("/home/김 철수/bin/login" "a b")"},
             // Quoting escapes " ` $ \ with a backslash; the value then doubles every backslash.
             Case{{"/x/\"q\"/`c`/$HOME"}, R"("/x/\\"q\\"/\\`c\\`/\\$HOME")"},
             Case{{"/x\\y"}, R"("/x\\\\y")"},
             // A field code mark is doubled; a line break becomes an escape, never a new key.
             Case{{"/x/100%/y"}, R"("/x/100%%/y")"},
             Case{{"/x/a\nKey=b"}, R"("/x/a\nKey=b")"},
         }) {
        EXPECT_EQ(desktop_exec_line(c.command), c.exec) << c.command[0];
    }
}

TEST(XdgAutostart, AddsAndRemovesItsEntryUnderTheConfigurationHome) {
    test::TempHome home;
    XdgAutostart items(home.path());
    const std::string path = home.path() + "/.config/autostart/app.example.helper.desktop";
    EXPECT_EQ(autostart_entry_path(home.path(), "app.example.helper"), path);
    items.add("app.example.helper", {"/opt/x y/launchd-login"});
    EXPECT_EQ(test::read_text(path), render_autostart_entry({"/opt/x y/launchd-login"}));
    items.remove("app.example.helper");
    EXPECT_FALSE(test::exists(path));
    items.remove("app.example.helper"); // nothing there: no error

    ::setenv("XDG_CONFIG_HOME", (home.path() + "/elsewhere").c_str(), 1);
    EXPECT_EQ(autostart_entry_path(home.path(), "l"), home.path() + "/elsewhere/autostart/l.desktop");
    ::setenv("XDG_CONFIG_HOME", "relative", 1); // a relative value is ignored, as desktops do
    EXPECT_EQ(autostart_entry_path(home.path(), "l"), home.path() + "/.config/autostart/l.desktop");
    ::unsetenv("XDG_CONFIG_HOME");

    std::filesystem::remove_all(home.path() + "/.config/autostart");
    test::write_text(home.path() + "/.config/autostart", "a file where the folder belongs");
    EXPECT_THROW(items.add("l", {"/bin/true"}), std::runtime_error);
}

TEST(XdgAutostart, TheEntryNamesItsProgramForTryExec) {
    // Once the program is gone (the package removed), desktops skip the entry.
    for (const auto& [program, value] :
         {std::pair<std::string, std::string>{"/opt/x y/launchd-login", "/opt/x y/launchd-login"},
          {"/x/100%/a\\b", "/x/100%/a\\\\b"}}) {
        const std::string entry = render_autostart_entry({program, "--flag"});
        EXPECT_NE(entry.find("\nTryExec=" + value + "\nExec="), std::string::npos) << entry;
    }
}

// GLib looks the program up before undoing "%%" and reads values only as UTF-8: an
// entry it would refuse is never written, so install cannot report it as working.
TEST(XdgAutostart, RefusesACommandTheDesktopWouldNotRun) {
    test::TempHome home;
    XdgAutostart items(home.path());
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string>>{
             {"/opt/50%/lib/sorvane/launchd/launchd-login"},
             {"/opt/%u/launchd-login"},
             {"/opt/\xff/launchd-login"},
             {"/opt/ok/launchd-login", "\xfe"},
         }) {
        try {
            items.add("l", command);
            ADD_FAILURE() << "accepted " << command.back();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("자동 시작 항목을 만들 수 없습니다: ")) << e.what();
        }
        EXPECT_FALSE(test::exists(autostart_entry_path(home.path(), "l")));
    }
    // "%" elsewhere than the program stays possible, doubled as the Exec key wants.
    items.add("l", {"/opt/ok/launchd-login", "100%"});
    EXPECT_TRUE(test::exists(autostart_entry_path(home.path(), "l")));
}

TEST(XdgAutostart, TheEntryPassesTheDesktopFileValidator) {
    test::TempDir dir;
    const std::string entry = dir.path() + "/app.example.helper.desktop";
    test::write_text(entry, render_autostart_entry({"/opt/Sorvane 2/launchd/launchd-login"}));
    const test::ProcessResult result = test::run_process({"/usr/bin/desktop-file-validate", entry});
    // desktop-file-validate comes from desktop-file-utils (scripts/setup.sh --test).
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
}

} // namespace
} // namespace sorvane
