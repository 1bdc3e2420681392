// The helper and sorvane-convert killed with SIGKILL at random moments while they
// convert a large tree, and started again each time: no entry may be lost, doubled or
// changed, and the configuration must always parse.
#include "tests/faults/fault_fixture.h"
#include "tests/faults/rename_watch.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <thread>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

class KilledAtRandom : public FaultTest {
protected:
    void SetUp() override { tree_ = std::make_unique<NfdTree>(watched_, scale_.entries, random_); }

    void expect_whole(const NfdTree::Report& report) const {
        FaultTest::expect_whole(*tree_, report, {watched_}, true);
    }

    // Each round starts the program and kills it once it has renamed a random number
    // of the entries still to be converted, so the kill lands in the middle of a
    // conversion; one round in eight kills it instead within its first tenth of a
    // second, while it starts. A tree mostly converted is given its decomposed names
    // back, so that every round meets a large conversion.
    void kill_rounds(const std::vector<std::string>& argv) {
        int interrupted = 0;
        int refills = 0;
        for (int round = 1; round <= scale_.rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            NfdTree::Report before = tree_->check();
            if (before.pending < tree_->convertible() / 4) {
                tree_->decompose_again();
                before = tree_->check();
                ++refills;
            }
            const bool while_starting = std::uniform_int_distribution<int>(0, 7)(random_) == 0;
            const int renames =
                std::uniform_int_distribution<int>(1, std::max(1, before.pending - 1))(random_);
            RenameWatch watch(tree_->root());
            auto process = start(argv);
            if (while_starting) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 100)(random_)));
            } else {
                // Entries of folders changed in the round before wait for the helper's polls.
                EXPECT_TRUE(watch.wait_for(renames, 30s)) << "no progress";
            }
            process->send_signal(SIGKILL);
            ASSERT_TRUE(process->wait(20s));

            const NfdTree::Report after = tree_->check();
            expect_whole(after);
            if (HasFailure()) {
                return;
            }
            const int done = before.pending - after.pending;
            std::cout << "round " << round << ": killed "
                      << (while_starting ? "while starting" : "after " + std::to_string(renames) + " renames")
                      << ", " << done << " converted, " << after.pending << " left" << std::endl;
            interrupted += done > 0 && after.pending > 0 ? 1 : 0;
        }
        std::cout << scale_.rounds << " rounds, " << interrupted
                  << " killed in the middle of the conversion, " << refills << " refills" << std::endl;
    }

    std::unique_ptr<NfdTree> tree_;
};

TEST_F(KilledAtRandom, HelperLosesNoEntry) {
    kill_rounds(helper());
    if (HasFailure()) {
        return;
    }
    // A last run to the end: entries whose folder changed lately wait for the polls.
    auto process = start(helper());
    const auto enough = 60s + std::chrono::milliseconds(tree_->size());
    EXPECT_TRUE(wait_until([&] { return tree_->check().pending == 0; }, enough));
    stop_helper(*process);
    const NfdTree::Report report = tree_->check();
    expect_whole(report);
    EXPECT_EQ(report.converted, tree_->convertible());
}

TEST_F(KilledAtRandom, ConverterLosesNoEntry) {
    const std::vector<std::string> converter{built_program("sorvane-convert"), watched_};
    kill_rounds(converter);
    if (HasFailure()) {
        return;
    }
    const int pending = tree_->check().pending;
    const ProcessResult run = run_process(converter, ProcessOptions{{"HOME=" + home_.path()}, "", "", 120s});
    // Every NFD name whose NFC twin exists is reported as failed, never replaced, and
    // then the run ends with status 1.
    EXPECT_EQ(run.exit_code, tree_->twins() == 0 ? 0 : 1) << run.err;
    EXPECT_NE(run.out.find("NFC 변환 완료: " + std::to_string(pending) + "개 성공, " +
                           std::to_string(tree_->twins()) + "개 실패\n"),
              std::string::npos)
        << run.out;
    const NfdTree::Report report = tree_->check();
    expect_whole(report);
    EXPECT_EQ(report.converted, tree_->convertible());
}

} // namespace
} // namespace sorvane::test
