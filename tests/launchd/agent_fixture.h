// The login agent end to end: the built bundle copied into a temporary home,
// sorvane-agent from inside it, the launchd stand-in and the real Sorvane-Helper.
#pragma once

#include "shared/build_settings.h"
#include "shared/config_manager.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

namespace sorvane::test {

using namespace std::chrono_literals;

// Gives each test a temporary home with its own copy of the built bundle, settings with one
// watched folder, and helpers that run the agent and query launchctl and the log in that home.
// kLabel ties the parts together: it names the property list, the login item and the launchctl
// service, so a mismatch would make the checks look in the wrong place. SelfRemoval adds a second
// bundle copy under .Trash on top of that setup.
inline const std::string kLabel = build::kAgentLabel;

class AgentEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string built_bundle = std::string(std::getenv("SORVANE_BUILD_DIR")) + "/Sorvane.app";
        home_.make_dir("Applications");
        bundle_ = home_.path() + "/Applications/Sorvane.app";
        ASSERT_EQ(run_process({"/bin/cp", "-a", built_bundle, bundle_}).exit_code, 0);
        config_ = std::make_unique<ConfigManager>(home_.path());
        watched_ = home_.make_dir("Watched");
        ASSERT_TRUE(config_->add_checked_folder(watched_));
    }

    // Runs while home_ still exists, and ignores the result, since a test may have booted the
    // label out already.
    void TearDown() override { launchctl(home_.path(), {"bootout", gui_service(kLabel)}); }

    ProcessResult agent(const std::string& command) {
        return run_process({bundle_ + "/Contents/MacOS/sorvane-agent", command},
                           ProcessOptions{standin_env(home_.path()), "", "", 90s});
    }

    int helper_pid() { return listed_pid(launchctl(home_.path(), {"list", kLabel}).out); }

    std::string plist_path() const { return home_.path() + "/Library/LaunchAgents/" + kLabel + ".plist"; }
    // The login item that starts the stand-in's login step (platform/login_items.h).
    std::string autostart_path() const { return home_.path() + "/.config/autostart/" + kLabel + ".desktop"; }

    bool renamed_in(const std::string& folder, const std::string& name) {
        // The qualifier is needed: the member hides the namespace function, and an unqualified
        // call would recurse without end.
        return test::renamed_in(folder, name);
    }

    std::vector<std::string> messages() const { return log_messages(read_text(home_.log_path())); }
    // Matches a whole message, not a part of one.
    bool logged(const std::string& message) const {
        const auto all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }

    TempHome home_;
    std::string bundle_;
    std::string watched_;
    std::unique_ptr<ConfigManager> config_;
};

class SelfRemoval : public AgentEndToEnd {
protected:
    // A copy of the bundle in ~/.Trash and an agent file that points at it.
    std::string trashed_helper() {
        home_.make_dir(".Trash");
        const std::string trashed = home_.path() + "/.Trash/Sorvane.app";
        EXPECT_EQ(run_process({"/bin/cp", "-a", bundle_, trashed}).exit_code, 0);
        home_.make_dir("Library/LaunchAgents");
        // With no label or program in it, this file can only be found by its path.
        write_text(plist_path(), "<plist/>");
        home_.make_dir(".config/autostart");
        write_text(autostart_path(), "[Desktop Entry]\n");
        return trashed + "/Contents/MacOS/Sorvane-Helper";
    }
};

} // namespace sorvane::test
