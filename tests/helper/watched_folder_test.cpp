// The folder checker's fall-backs from notification to walking, reached through the
// change source it is given: a lost event queue, the watch limit, a file system whose
// changes the kernel does not see, and a folder swapped for a link between the look
// and the rename; and the helper's own renames, which are no changes to follow.
#include "helper/folder_checker.h"
#include "helper/inotify_change_source.h"
#include "shared/config_manager.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <thread>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::entry_exists;
using test::nfc;
using test::nfd;
using test::write_text;

// A real inotify source whose answers a test can change: `before_answer` runs on the
// folder thread at every poll, before the answer is returned.
class ScriptedSource final : public ChangeSource {
public:
    using Script = std::function<void(DirectoryChanges&)>;
    ScriptedSource(std::unique_ptr<ChangeSource> inner, Script script)
        : inner_(std::move(inner)), script_(std::move(script)) {}
    int watch(int fd) override { return inner_->watch(fd); }
    void unwatch(int watch) override { inner_->unwatch(watch); }
    DirectoryChanges take_changes() override {
        DirectoryChanges changes = inner_->take_changes();
        script_(changes);
        return changes;
    }
    void expect_own_rename(int watch, std::string_view from, std::string_view to) override {
        inner_->expect_own_rename(watch, from, to);
    }

private:
    std::unique_ptr<ChangeSource> inner_;
    Script script_;
};

class FallBack : public ::testing::Test {
protected:
    void SetUp() override { watched_ = home_.make_dir("Watched"); }

    void TearDown() override {
        if (checker_) {
            checker_->stop_checking();
            // The folder thread ends after its pause; the checker must outlive it.
            EXPECT_TRUE(test::wait_until([&] { return count("폴더 체킹 종료: " + watched_) > 0; }, 5s));
            std::this_thread::sleep_for(100ms);
        }
    }

    void start(ChangeSourceFactory sources) {
        ASSERT_TRUE(ConfigManager(home_.path()).add_checked_folder(watched_));
        checker_ = std::make_unique<FolderChecker>(home_.path(), out_, std::move(sources));
        checker_->start_checking();
        ASSERT_TRUE(test::wait_until([&] { return count("폴더 체킹 시작: " + watched_) > 0; }, 5s));
        std::this_thread::sleep_for(1500ms); // past the initial pass
    }

    std::vector<std::string> messages() const {
        return test::log_messages(test::read_text(home_.log_path()));
    }

    size_t count(const std::string& message) const {
        auto all = messages();
        return static_cast<size_t>(std::count(all.begin(), all.end(), message));
    }

    size_t count_starting(const std::string& prefix) const {
        auto all = messages();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& m) { return m.starts_with(prefix); }));
    }

    bool renamed(const std::string& relative) const {
        return test::wait_until([&] { return entry_exists(watched_ + "/" + nfc(relative)); }, 15s);
    }

    test::TempHome home_;
    std::string watched_;
    std::ostringstream out_;
    std::unique_ptr<FolderChecker> checker_;
};

struct WalkingRow {
    const char* name;
    ChangeSourceFactory sources;
    std::string line_start; // the one line that says the folder is walked
};

TEST_F(FallBack, FoldersThatCannotBeFullyWatchedAreWalkedAndSaidOnce) {
    const std::vector<WalkingRow> rows = {
        {"watch_limit_below_the_folders", [](int) { return InotifyChangeSource::create(2); },
         "변경 알림 감시 수가 한도(fs.inotify.max_user_watches)에 닿아 폴더 전체를 주기적으로 훑습니다: "},
        {"network_file_system", [](int) { return change_source_for(0x6969); },
         "네트워크나 사용자 공간 파일 시스템에 있는 폴더라 변경 알림 없이 주기적으로 전체를 훑습니다: "},
    };
    for (const WalkingRow& row : rows) {
        SCOPED_TRACE(row.name);
        FallBack::TearDown();
        checker_.reset();
        std::filesystem::remove_all(watched_);
        std::filesystem::create_directories(watched_ + "/a/b/c/d");
        std::filesystem::remove(home_.log_path());
        ConfigManager(home_.path()).update_config([](Json& r) { r["checked_folders"] = Json::array(); });
        start(row.sources);
        // Below the folders that got no watch, and in a folder made since.
        write_text(watched_ + "/a/b/c/d/" + nfd("깊은 곳.txt"), "x");
        std::filesystem::create_directories(watched_ + "/a/new");
        write_text(watched_ + "/a/new/" + nfd("새 폴더 안.txt"), "x");
        EXPECT_TRUE(renamed("a/b/c/d/깊은 곳.txt"));
        EXPECT_TRUE(renamed("a/new/새 폴더 안.txt"));
        std::this_thread::sleep_for(1500ms);
        const auto all = messages();
        const auto said = std::find_if(all.begin(), all.end(),
                                       [&](const auto& m) { return m.starts_with(row.line_start); });
        ASSERT_NE(said, all.end());
        EXPECT_TRUE(said->starts_with(row.line_start + watched_)) << *said;
        EXPECT_EQ(count_starting(row.line_start), 1u);
    }
}

TEST_F(FallBack, LostNotificationsLeadToOneFullWalkThenEventsAgain) {
    std::filesystem::create_directories(watched_ + "/sub");
    auto swallow = std::make_shared<std::atomic<bool>>(false);
    auto overflow = std::make_shared<std::atomic<bool>>(false);
    start([=](int) {
        return std::make_unique<ScriptedSource>(InotifyChangeSource::create(),
                                                [=](DirectoryChanges& changes) {
                                                    if (swallow->load()) {
                                                        changes = {}; // the events are lost
                                                    }
                                                    if (overflow->exchange(false)) {
                                                        changes.overflowed = changes.walk_all = true;
                                                    }
                                                });
    });
    swallow->store(true);
    write_text(watched_ + "/sub/" + nfd("놓친 파일.txt"), "x");
    std::this_thread::sleep_for(3500ms);
    EXPECT_TRUE(entry_exists(watched_ + "/sub/" + nfd("놓친 파일.txt"))) << "not seen without its events";

    swallow->store(false);
    overflow->store(true);
    EXPECT_TRUE(renamed("sub/놓친 파일.txt"));
    const std::string line = "변경 알림이 넘쳐 일부를 놓쳤습니다. 폴더 전체를 다시 훑습니다: " + watched_;
    EXPECT_EQ(count(line), 1u);
    // Events are trusted again.
    write_text(watched_ + "/sub/" + nfd("다음 파일.txt"), "x");
    EXPECT_TRUE(renamed("sub/다음 파일.txt"));
    EXPECT_EQ(count(line), 1u);
}

TEST_F(FallBack, FolderSwappedForALinkDuringAPollLeadsNowhereElse) {
    // The walk saw "sub" with a file about to be renamed; before the rename "sub" is
    // moved away and a link to an outside folder with the same file name takes its place.
    const std::string outside = home_.make_dir("Outside");
    const std::string name = nfd("같은 이름.txt");
    write_text(outside + "/" + name, "outside");
    test::set_age(outside + "/" + name, 60);
    std::filesystem::create_directories(watched_ + "/sub");
    write_text(watched_ + "/sub/" + name, "inside");
    auto armed = std::make_shared<std::atomic<bool>>(false);
    const std::string moved_away = home_.path() + "/MovedAway";
    start([=, watched = watched_](int) {
        return std::make_unique<ScriptedSource>(InotifyChangeSource::create(), [=](DirectoryChanges&) {
            if (armed->exchange(false)) {
                std::filesystem::rename(watched + "/sub", moved_away);
                std::filesystem::create_directory_symlink(outside, watched + "/sub");
            }
        });
    });
    // The file was too new for the initial pass. Made old, it is seen again, its size
    // recorded ("대기 중"), and the next poll would rename it: the swap comes first.
    test::set_age(watched_ + "/sub/" + name, 60);
    ASSERT_TRUE(test::wait_until(
        [&] { return count("대기 중 (쓰기 중인 파일): " + name + " — 다음 주기에 재시도") > 0; }, 10s));
    armed->store(true);
    std::this_thread::sleep_for(3500ms);
    EXPECT_EQ(test::read_text(outside + "/" + name), "outside");
    EXPECT_FALSE(entry_exists(outside + "/" + nfc(name)));
    EXPECT_EQ(test::read_text(moved_away + "/" + name), "inside");
    EXPECT_TRUE(std::filesystem::is_symlink(watched_ + "/sub"));
}

TEST_F(FallBack, OwnRenamesAreNoChangesToFollow) {
    std::filesystem::create_directories(watched_ + "/sub/" + nfd("폴더"));
    auto mutex = std::make_shared<std::mutex>();
    auto reported = std::make_shared<std::vector<size_t>>(); // directories named, per poll
    start([=](int) {
        return std::make_unique<ScriptedSource>(
            InotifyChangeSource::create(), [=](DirectoryChanges& changes) {
                std::lock_guard guard(*mutex);
                reported->push_back(changes.walk_all ? SIZE_MAX : changes.watches.size());
            });
    });
    write_text(watched_ + "/sub/" + nfd("파일.txt"), "x");
    write_text(watched_ + "/sub/" + nfd("폴더") + "/" + nfd("안.txt"), "x");
    ASSERT_TRUE(renamed("sub/파일.txt"));
    ASSERT_TRUE(renamed("sub/폴더/안.txt"));
    size_t after_renames;
    {
        std::lock_guard guard(*mutex);
        after_renames = reported->size();
    }
    std::this_thread::sleep_for(2500ms);
    std::lock_guard guard(*mutex);
    ASSERT_GE(reported->size(), after_renames + 2);
    for (size_t i = after_renames; i < reported->size(); ++i) {
        EXPECT_EQ((*reported)[i], 0u) << "poll " << i;
    }
}

} // namespace
} // namespace sorvane
