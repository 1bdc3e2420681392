// Several folder threads at the same entries: two helpers watching one folder, and a
// watched folder inside another. Both may try every rename; each entry must be renamed
// exactly once, and nothing may be lost or replaced, NFD names whose NFC twin exists
// included.
#include "tests/faults/fault_fixture.h"
#include "tests/faults/log_shape.h"
#include "tests/support/test_files.h"

#include <thread>

namespace sorvane::test {
namespace {

using namespace std::chrono_literals;

class SharedFolders : public FaultTest {
protected:
    bool started(size_t threads) const {
        return wait_until(
            [&] {
                size_t count = 0;
                for (const auto& message : log_messages(read_text(home_.log_path()))) {
                    count += message.starts_with("폴더 체킹 시작: ") ? 1 : 0;
                }
                return count >= threads;
            },
            20s);
    }

    // New entries arrive while the folder threads poll, then everything settles.
    void grow_and_settle(NfdTree& tree) {
        for (int i = 0; i < 3; ++i) {
            std::this_thread::sleep_for(700ms);
            tree.grow(std::max(20, scale_.entries / 20), staging_, random_);
        }
        const auto enough = 60s + std::chrono::milliseconds(tree.size());
        EXPECT_TRUE(wait_until([&] { return tree.check().pending == 0; }, enough));
    }

    // Every entry under its NFC name, each renamed by exactly one thread.
    void expect_converted_once(const NfdTree& tree, const std::vector<std::string>& watched) const {
        const NfdTree::Report report = tree.check();
        expect_whole(tree, report, watched);
        EXPECT_EQ(report.converted, tree.convertible());
        EXPECT_EQ(helper_renames_logged(read_text(home_.log_path())), tree.convertible());
    }

    const std::string staging_ = home_.make_dir("Incoming");
};

TEST_F(SharedFolders, TwoHelpersWatchingOneFolder) {
    NfdTree tree(watched_, scale_.entries, random_);
    auto first = start(helper());
    auto second = start(helper());
    ASSERT_TRUE(started(2));
    grow_and_settle(tree);
    stop_helper(*first);
    stop_helper(*second);
    expect_converted_once(tree, {watched_});
}

TEST_F(SharedFolders, WatchedFolderInsideAnotherWatchedFolder) {
    const std::string inner = home_.make_dir("Watched/Inner");
    ASSERT_TRUE(config_->add_checked_folder(inner));
    NfdTree tree(inner, scale_.entries, random_);
    auto process = start(helper());
    ASSERT_TRUE(started(2));
    grow_and_settle(tree);
    stop_helper(*process);
    expect_converted_once(tree, {watched_, inner});
}

} // namespace
} // namespace sorvane::test
