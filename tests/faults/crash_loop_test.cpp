// Jobs that crash over and over under the launchd stand-in: each start comes no sooner
// than the throttle interval after the one before, what a crashed run left in its
// process group goes with it, and a bootout at any moment of the cycle (running,
// waiting out the throttle, starting again) leaves no process behind.
#include "tests/faults/agent_tool.h"
#include "tests/faults/fault_settings.h"
#include "tests/faults/process_scan.h"
#include "tests/launchd/standin_fixture.h"
#include "tests/support/test_files.h"

#include "shared/build_settings.h"
#include "shared/config_manager.h"

#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

class CrashLoop : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& label : labels_) {
            launchctl(home_.path(), {"bootout", gui_service(label)});
        }
    }

    // A job that notes its start and its process, leaves a child behind in its
    // process group, runs for `run_seconds` and then dies by SIGSEGV.
    std::string crashing_job(const std::string& label, int throttle, const std::string& run_seconds) {
        labels_.insert(label);
        const std::string script = "echo \"$$ $(date +%s.%N)\" >> '" + starts_ +
                                   "'; sleep 600 & echo $! >> '" + children_ + "'; sleep " + run_seconds +
                                   "; kill -SEGV $$";
        return write_job(home_.make_dir("jobs"), label, script,
                         {{"KeepAlive", {{"SuccessfulExit", false}}}, {"ThrottleInterval", throttle}});
    }

    std::vector<std::pair<int, double>> starts() const {
        std::vector<std::pair<int, double>> out;
        for (const auto& line : split_lines(read_text(starts_))) {
            std::istringstream fields(line);
            int pid = 0;
            double at = 0;
            if (fields >> pid >> at) {
                out.emplace_back(pid, at);
            }
        }
        return out;
    }

    std::vector<int> children() const {
        std::vector<int> out;
        for (const auto& line : split_lines(read_text(children_))) {
            out.push_back(std::stoi(line));
        }
        return out;
    }

    // Nothing of the home's jobs is running: no job, no child of one, no supervisor.
    void expect_no_process_left(const std::string& label) const {
        const auto left = processes_of_home(home_.path());
        std::string described;
        for (int pid : left) {
            described +=
                std::to_string(pid) + " " + read_text("/proc/" + std::to_string(pid) + "/cmdline") + "\n";
        }
        EXPECT_TRUE(left.empty()) << described;
        EXPECT_EQ(launchctl(home_.path(), {"list", label}).exit_code, 113);
    }

    FaultScale scale_ = fault_scale();
    std::mt19937 random_ = fault_random();
    TempHome home_;
    const std::string starts_ = home_.path() + "/starts";
    const std::string children_ = home_.path() + "/children";
    std::set<std::string> labels_;
};

TEST_F(CrashLoop, CrashingJobIsRestartedNoFasterThanItsThrottleInterval) {
    const std::string plist = crashing_job("test.crashing", 1, "0");
    ASSERT_EQ(launchctl(home_.path(), {"bootstrap", gui_domain(), plist}).exit_code, 0);
    const size_t wanted = static_cast<size_t>(scale_.crash_starts);
    ASSERT_TRUE(wait_until([&] { return starts().size() >= wanted; }, std::chrono::seconds(2 * wanted + 10)));
    EXPECT_EQ(listed_exit_status(launchctl(home_.path(), {"list", "test.crashing"}).out), SIGSEGV);

    const auto seen = starts();
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].second - seen[i - 1].second, 0.95) << "start " << i;
    }
    // The children of every crashed run went with it.
    const auto left_behind = children();
    for (size_t i = 0; i + 1 < left_behind.size(); ++i) {
        EXPECT_TRUE(wait_until([&] { return !process_alive(left_behind[i]); }, 2s)) << "child of run " << i;
    }
    ASSERT_EQ(launchctl(home_.path(), {"bootout", gui_service("test.crashing")}).exit_code, 0);
    expect_no_process_left("test.crashing");
}

// Booted out at a random moment of the crash cycle, again and again under one label.
TEST_F(CrashLoop, BootoutAtAnyMomentOfTheCycleLeavesNoProcess) {
    const std::string plist = crashing_job("test.cycle", 1, "0.$(($$ % 4))");
    std::uniform_int_distribution<int> moment(0, 2500);
    for (int round = 0; round < 2 * scale_.rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(launchctl(home_.path(), {"bootstrap", gui_domain(), plist}).exit_code, 0);
        const int delay = moment(random_);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const size_t runs = starts().size();
        const ProcessResult out = launchctl(home_.path(), {"bootout", gui_service("test.cycle")});
        EXPECT_EQ(out.exit_code, 0) << out.err;
        std::cout << "round " << round << ": booted out after " << delay << " ms, " << runs
                  << " starts so far" << std::endl;
        expect_no_process_left("test.cycle");
        if (HasFailure()) {
            return;
        }
    }
}

// The real helper, started by its login agent and killed again and again: launchd's
// keep-alive brings it back each time, never sooner than the agent's throttle interval
// (5 seconds) after the start before; removing the agent while a restart is pending
// leaves nothing running.
TEST_F(CrashLoop, HelperKilledOverAndOverComesBackAtTheThrottlePace) {
    const std::string bundle = install_bundle(home_);
    ASSERT_NE(bundle, "");
    const ConfigManager config(home_.path());
    ASSERT_TRUE(config.add_checked_folder(home_.make_dir("Watched")));
    labels_.insert(build::kAgentLabel);
    ASSERT_EQ(run_agent_tool(bundle, home_, "install").exit_code, 0);

    std::vector<double> started;
    int previous = 0;
    const int kills = std::max(2, scale_.crash_starts / 4);
    for (int i = 0; i <= kills; ++i) {
        int pid = 0;
        ASSERT_TRUE(wait_until(
            [&] {
                pid = listed_pid(launchctl(home_.path(), {"list", build::kAgentLabel}).out);
                return pid > 0 && pid != previous;
            },
            20s));
        started.push_back(process_start_seconds(pid));
        previous = pid;
        ::kill(pid, SIGKILL);
    }
    for (size_t i = 1; i < started.size(); ++i) {
        EXPECT_GE(started[i] - started[i - 1], 4.9) << "start " << i;
    }
    // The last kill is waiting out its throttle interval; remove the agent in it.
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 4000)(random_)));
    const ProcessResult removed = run_agent_tool(bundle, home_, "uninstall");
    EXPECT_EQ(removed.exit_code, 0) << removed.out;
    expect_no_process_left(build::kAgentLabel);
    EXPECT_FALSE(entry_exists(home_.path() + "/Library/LaunchAgents/" + build::kAgentLabel + ".plist"));
}

} // namespace
} // namespace sorvane::test
