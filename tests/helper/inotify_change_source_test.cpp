#include "helper/inotify_change_source.h"

#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sorvane {
namespace {

class OpenFolder {
public:
    explicit OpenFolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {}
    ~OpenFolder() { ::close(fd_); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

bool contains(const std::vector<int>& watches, int watch) {
    return std::find(watches.begin(), watches.end(), watch) != watches.end();
}

// Only watches still held count against a source's limit: one the kernel ended (its
// folder deleted) leaves room, even when another source in the instance shares it.
TEST(InotifyChangeSource, AWatchTheKernelEndedLeavesRoomUnderTheLimit) {
    test::TempDir dir;
    const std::string first = dir.path() + "/first";
    const std::string second = dir.path() + "/second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    auto limited = InotifyChangeSource::create(1);
    auto other = InotifyChangeSource::create();
    int watch = -1;
    {
        OpenFolder folder(first);
        watch = limited->watch(folder.fd());
        ASSERT_GE(watch, 0);
        EXPECT_EQ(other->watch(folder.fd()), watch); // one watch, two holders
    }
    OpenFolder second_folder(second);
    EXPECT_EQ(limited->watch(second_folder.fd()), ChangeSource::kLimitReached);

    std::filesystem::remove(first);
    EXPECT_TRUE(contains(limited->take_changes().gone, watch));
    EXPECT_TRUE(contains(other->take_changes().gone, watch));
    const int next = limited->watch(second_folder.fd());
    EXPECT_GE(next, 0);

    // Given back by one holder, the watch still reports to the other.
    EXPECT_EQ(other->watch(second_folder.fd()), next);
    limited->unwatch(next);
    test::write_text(second + "/new.txt", "");
    EXPECT_TRUE(contains(other->take_changes().watches, next));
    EXPECT_TRUE(limited->take_changes().watches.empty());
}

} // namespace
} // namespace sorvane
