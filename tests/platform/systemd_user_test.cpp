// The helper's systemd user unit: where it lies and how paths are written into it.
// That systemd reads the words back as these paths is shown with a real user manager
// (tests/systemd/).
#include "platform/systemd_user.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sorvane {
namespace {

TEST(UnitFilePathWord, QuotesAndEscapesWhatSystemdWouldReadOtherwise) {
    struct Case {
        std::string path;
        std::string word;
    };
    for (const Case& c : {
             Case{"/home/u/감시 폴더", R"("/home/u/감시 폴더")"},
             Case{"/home/u/50%/%h", R"("/home/u/50%%/%%h")"},
             Case{R"(/home/u/a\b"c)", R"("/home/u/a\\b\"c")"},
             Case{"/home/u/-x/'q'", R"("/home/u/-x/'q'")"},
         }) {
        std::string error;
        EXPECT_EQ(unit_file_path_word(c.path, &error), c.word) << c.path;
    }
}

TEST(UnitFilePathWord, ProgramsKeepTheirDollarsAndRefuseWhatSystemdWillNotRun) {
    std::string error;
    EXPECT_EQ(unit_file_program_word("/opt/$HOME/a$$b/50%/S", &error), R"("/opt/$HOME/a$$b/50%%/S")");
    for (const std::string path : {"/opt/a\nb", "/opt/a\\b", "/opt/a\"b", "/opt/a'b"}) {
        EXPECT_FALSE(unit_file_program_word(path, &error)) << path;
        EXPECT_TRUE(error.starts_with("systemd 유닛에 쓸 수 없는 경로입니다 (")) << error;
    }
}

TEST(UnitFilePathWord, RefusesPathsAUnitFileCannotHold) {
    for (const std::string& path :
         {std::string("-/home/u/x"), std::string("relative/x"), std::string("/a/b\nc"), std::string("/a/\tb"),
          std::string("/a/\xff"), std::string("/a/../b"), std::string("/a/./b"), std::string("/a/..")}) {
        std::string error;
        EXPECT_FALSE(unit_file_path_word(path, &error).has_value()) << path;
        EXPECT_TRUE(error.starts_with("systemd 유닛에 쓸 수 없는 경로입니다 (")) << error;
    }
}

TEST(HelperUnit, RunsTheHelperSandboxedWithItsFoldersWritable) {
    std::string error;
    const auto text = render_helper_unit({"/opt/S 1/Sorvane-Helper", {"/home/u/W 1", "/home/u/50%"}}, &error);
    ASSERT_TRUE(text) << error;
    for (const char* line :
         {"\nExecStart=\"/opt/S 1/Sorvane-Helper\"\n", "\nRestart=on-failure\n", "\nRestartSec=5\n",
          "\nNice=10\n", "\nIOSchedulingClass=idle\n", "\nNoNewPrivileges=yes\n", "\nProtectSystem=strict\n",
          "\nProtectHome=read-only\n",
          // "-": a folder that is gone does not keep the helper from starting.
          "\nReadWritePaths=\"-/home/u/W 1\" \"-/home/u/50%%\"\n",
          "\n[Install]\nWantedBy=default.target\n"}) {
        EXPECT_NE(text->find(line), std::string::npos) << line << "\n" << *text;
    }
    // One folder that cannot be written refuses the whole unit: never a silent drop.
    EXPECT_FALSE(render_helper_unit({"/opt/S/Sorvane-Helper", {"/home/u/ok", "/home/u/a\nb"}}, &error));
    EXPECT_NE(error.find("제어 문자"), std::string::npos) << error;
    EXPECT_FALSE(render_helper_unit({"/opt/\xff/Sorvane-Helper", {}}, &error));
}

TEST(HelperUnit, LiesInTheUserUnitFolderOfTheConfigurationHome) {
    test::TempHome home;
    EXPECT_EQ(systemd_user_unit_path(home.path(), "app.example.helper"),
              home.path() + "/.config/systemd/user/app.example.helper.service");
    ::setenv("XDG_CONFIG_HOME", (home.path() + "/xdg").c_str(), 1);
    EXPECT_EQ(systemd_user_unit_path(home.path(), "l"), home.path() + "/xdg/systemd/user/l.service");
    ::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace sorvane
