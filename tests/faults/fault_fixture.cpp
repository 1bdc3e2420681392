/*
 * Gives each fault test a fresh home whose configuration already names one watched folder, then
 * starts programs against that home and judges what they leave behind. A test starts a program,
 * waits for its renames or its end, and passes a tree report to the final check. That check reads
 * the configuration both as raw text and through the fixture's own store.
 */
#include "tests/faults/fault_fixture.h"

#include "tests/faults/log_shape.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <csignal>

namespace sorvane::test {

using namespace std::chrono_literals;

FaultTest::FaultTest() : watched_(home_.make_dir("Watched")) {
    // The store keeps writing to config_messages_, which is declared before config_ and so is
    // destroyed after it.
    config_ = std::make_unique<ConfigManager>(home_.path(), &config_messages_);
    EXPECT_TRUE(config_->add_checked_folder(watched_));
}

std::unique_ptr<BackgroundProcess> FaultTest::start(const std::vector<std::string>& argv) const {
    return std::make_unique<BackgroundProcess>(
        argv, ProcessOptions{{"HOME=" + home_.path()}, home_.path(), "", 60s});
}

std::vector<std::string> FaultTest::helper() const {
    return {built_program("Sorvane-Helper")};
}

void FaultTest::stop_helper(BackgroundProcess& process) const {
    process.send_signal(SIGTERM);
    ProcessResult ended;
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(process.wait(20s, &ended));
    EXPECT_EQ(ended.exit_code, 0) << ended.out;
    EXPECT_EQ(ended.out.find("설정 로드 실패"), std::string::npos) << ended.out;
}

bool FaultTest::renamed_in_time(const std::string& folder, const std::vector<std::string>& names) const {
    return wait_until(
        [&] {
            // An empty list of names succeeds at once.
            return std::all_of(names.begin(), names.end(), [&](const std::string& name) {
                return entry_exists(folder + "/" + nfc(name));
            });
        },
        60s);
}

void FaultTest::expect_whole(const NfdTree& tree, const NfdTree::Report& report,
                             const std::vector<std::string>& watched, bool killed_writers) const {
    EXPECT_EQ(report.problems, 0) << report.details;
    EXPECT_EQ(report.found, tree.size());
    const std::string config_text = read_text(home_.config_path());
    EXPECT_TRUE(Json::accept(config_text)) << config_text;
    EXPECT_EQ(config_->checked_folders(), watched);
    // The stream is never cleared here, so a complaint from any earlier use of config_ fails this
    // too.
    EXPECT_EQ(config_messages_.str(), "");
    if (killed_writers) {
        return;
    }
    const std::string log = read_text(home_.log_path());
    const auto malformed = malformed_log_lines(log);
    // The streamed text is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(malformed.empty()) << malformed.size() << " malformed lines, first: " << malformed.front();
    const auto joined = lines_run_together(log);
    EXPECT_TRUE(joined.empty()) << joined.size() << " lines run together, first: " << joined.front();
}

void expect_clean_ends(std::vector<std::unique_ptr<BackgroundProcess>>& processes) {
    for (auto& process : processes) {
        ProcessResult ended;
        ASSERT_TRUE(process->wait(600s, &ended));
        EXPECT_EQ(ended.exit_code, 0) << ended.err;
    }
}

} // namespace sorvane::test
