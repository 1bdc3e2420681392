// The helper and sorvane-convert killed with SIGKILL at random moments while they
// convert a large tree, and started again each time: no entry may be lost, doubled or
// changed, and the configuration and the log must stay whole.
#include "tests/faults/fault_fixture.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <thread>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

class KilledAtRandom : public FaultTest {
protected:
    void SetUp() override { tree_ = std::make_unique<NfdTree>(watched_, scale_.entries, random_); }

    void expect_whole(const NfdTree::Report& report) const {
        FaultTest::expect_whole(*tree_, report, {watched_}, true);
    }

    // Each round starts the program and kills it after a random delay, drawn from up
    // to the time the remaining entries should take at the pace seen so far. A tree
    // converted completely is given its decomposed names back, so that every round
    // meets work. Should no kill have landed in the middle of a conversion (all too
    // early or too late), a few more rounds are run.
    void kill_rounds(const std::vector<std::string>& argv, Seconds pace) {
        int interrupted = 0;
        int refills = 0;
        int round = 1;
        for (; round <= scale_.rounds || (interrupted == 0 && round <= 3 * scale_.rounds); ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            NfdTree::Report before = tree_->check();
            if (before.pending == 0) {
                tree_->decompose_again();
                before = tree_->check();
                ++refills;
            }
            const Seconds window = std::clamp(pace * before.pending, Seconds(0.005), Seconds(30));
            const Seconds delay{std::uniform_real_distribution<double>(0, window.count())(random_)};
            auto process = start(argv);
            std::this_thread::sleep_for(delay);
            const bool finished = !process->running();
            process->send_signal(SIGKILL);
            ASSERT_TRUE(process->wait(20s));

            const NfdTree::Report after = tree_->check();
            expect_whole(after);
            if (HasFailure()) {
                return;
            }
            const int done = before.pending - after.pending;
            std::cout << "round " << round << ": killed after " << delay.count() * 1000 << " ms, " << done
                      << " converted, " << after.pending << " left" << (finished ? " (had ended)" : "")
                      << std::endl;
            if (done == 0) {
                pace *= 2; // killed before it got going
            } else if (finished) {
                pace = std::min(pace, delay / done);
            } else {
                pace = delay / done;
                interrupted += after.pending > 0 ? 1 : 0;
            }
        }
        std::cout << round - 1 << " rounds, " << interrupted << " killed in the middle of the conversion, "
                  << refills << " refills" << std::endl;
        EXPECT_GE(interrupted, 1) << "no kill landed while entries were being converted";
    }

    std::unique_ptr<NfdTree> tree_;
};

TEST_F(KilledAtRandom, HelperLosesNoEntry) {
    kill_rounds(helper(), 1ms);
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
    kill_rounds(converter, 50us);
    if (HasFailure()) {
        return;
    }
    const int pending = tree_->check().pending;
    const ProcessResult run = run_process(converter, ProcessOptions{{"HOME=" + home_.path()}, "", "", 120s});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // Every NFD name whose NFC twin exists is reported as failed, never replaced.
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
