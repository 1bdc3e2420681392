// A fault test's home: a temporary HOME with a watched folder in its configuration,
// the figures of the run, and the checks that the configuration and the log are whole.
#pragma once

#include "shared/config_manager.h"
#include "tests/faults/fault_settings.h"
#include "tests/faults/nfd_tree.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sorvane::test {

class FaultTest : public ::testing::Test {
protected:
    FaultTest();

    // A program started in the home, as launchd would start the helper.
    std::unique_ptr<BackgroundProcess> start(const std::vector<std::string>& argv) const;
    std::vector<std::string> helper() const;
    // Stops a helper as launchd does (SIGTERM) and expects its exit status 0.
    void stop_helper(BackgroundProcess& process) const;

    // Waits until every named NFD entry of the folder has its NFC name.
    bool renamed_in_time(const std::string& folder, const std::vector<std::string>& names) const;

    // The tree holds every entry once with its contents, and the configuration parses
    // and names the watched folders. Unless writers were killed (which may leave a line
    // cut short), the log holds only whole lines, no two of them run together.
    void expect_whole(const NfdTree& tree, const NfdTree::Report& report,
                      const std::vector<std::string>& watched, bool killed_writers = false) const;

    FaultScale scale_ = fault_scale();
    std::mt19937 random_ = fault_random();
    TempHome home_;
    std::string watched_; // <home>/Watched, in the configuration
    std::ostringstream config_messages_;
    std::unique_ptr<ConfigManager> config_;
};

// Waits for each process and expects it to have ended with status 0.
void expect_clean_ends(std::vector<std::unique_ptr<BackgroundProcess>>& processes);

} // namespace sorvane::test
