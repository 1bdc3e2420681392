// Trees that span several mounted volumes. The test process gets a private mount
// namespace of its own, so nothing it mounts is seen outside it.
#include "converter/folder_converter.h"
#include "tests/converter/tree_snapshot.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

namespace sorvane::converter {
namespace {

using test::nfd;
using test::write_text;

// Builds small trees out of tmpfs and bind mounts, runs convert_to_nfc over them, and compares its
// result lists, and in some cases the names left on disk. SetUp must detach the process from the
// host's mounts before a test mounts anything. Both mount helpers record their paths in mounts_,
// which TearDown walks to undo them. Where mounting is refused, the tests are skipped rather than
// failed.
class MountedTreesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new namespace starts with copies of the existing mounts, which may still propagate
        // events to the originals; making the whole tree private stops that. The order matters:
        // done before unshare, the second call would alter the host's own mounts.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "mounting is not permitted here (" << std::strerror(errno)
                         << "): trees across volumes are not tested";
        }
        root_ = dir_.path();
    }

    void TearDown() override {
        // Newest first, so a mount stacked on or inside an earlier one goes before it. MNT_DETACH
        // lets even a busy mount leave the tree.
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
            ::umount2(it->c_str(), MNT_DETACH);
        }
    }

    void mount_tmpfs(const std::string& path) {
        test::make_dirs(path);
        ASSERT_EQ(::mount("sorvane-test", path.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
        mounts_.push_back(path);
    }

    void bind(const std::string& source, const std::string& path, bool read_only = false) {
        test::make_dirs(path);
        ASSERT_EQ(::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr), 0)
            << std::strerror(errno);
        // Recorded before the remount, so a bind whose read-only step fails is still undone.
        mounts_.push_back(path);
        if (read_only) {
            // Linux ignores MS_RDONLY on the initial bind, so it takes a second, remounting call.
            ASSERT_EQ(::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        }
    }

    test::TempHome home_;
    test::TempDir dir_;
    std::string root_;
    std::vector<std::string> mounts_;
};

TEST_F(MountedTreesTest, VolumesWhoseRootsShareAFileNumberAreBothWalked) {
    mount_tmpfs(root_ + "/a");
    mount_tmpfs(root_ + "/b");
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat((root_ + "/a").c_str(), &a), 0);
    ASSERT_EQ(::stat((root_ + "/b").c_str(), &b), 0);
    ASSERT_EQ(a.st_ino, b.st_ino) << "the case needs two roots with one file number";
    // With equal inodes, only the device number tells the roots apart; a walk remembering inodes
    // alone would skip the second volume.
    ASSERT_NE(a.st_dev, b.st_dev);
    write_text(root_ + "/a/" + nfd("첫째.txt"), "1");
    write_text(root_ + "/b/" + nfd("둘째.txt"), "2");

    const RunResult result = convert_to_nfc(root_);
    auto converted = result.converted_files.to_vector();
    // Sorting removes any dependence on walk order. 둘째 comes first because its leading jamo,
    // U+1103, sorts below U+110E of 첫째.
    std::sort(converted.begin(), converted.end());
    EXPECT_EQ(converted,
              (std::vector<std::string>{nfd("둘째.txt") + " → 둘째.txt", nfd("첫째.txt") + " → 첫째.txt"}));
    EXPECT_EQ(test::tree_snapshot(root_),
              (std::vector<std::string>{"a/", "a/첫째.txt=1", "b/", "b/둘째.txt=2"}));
}

TEST_F(MountedTreesTest, DirectoryReachableTwiceIsWalkedOnce) {
    test::make_dirs(root_ + "/real");
    write_text(root_ + "/real/" + nfd("사진.jpg"), "p");
    // Both paths now show one directory with the same device and inode.
    bind(root_ + "/real", root_ + "/alias");

    const RunResult result = convert_to_nfc(root_);
    EXPECT_EQ(result.converted_files.to_vector(), std::vector<std::string>{nfd("사진.jpg") + " → 사진.jpg"});
    EXPECT_TRUE(result.failed_files.empty());
    EXPECT_EQ(test::list_names(root_ + "/alias"), std::vector<std::string>{"사진.jpg"});
}

// A directory whose rename fails for a reason other than a taken name is still
// entered under its old name.
TEST_F(MountedTreesTest, FailedRenamesGiveErrorLinesAndTheDirectoryIsStillEntered) {
    const std::string source = root_ + "/source";
    test::make_dirs(source + "/" + nfd("폴더"));
    write_text(source + "/" + nfd("폴더") + "/" + nfd("안.txt"), "i");
    bind(source, root_ + "/ro", true);
    const std::string ro = root_ + "/ro";

    const RunResult result = convert_to_nfc(ro);
    EXPECT_TRUE(result.converted_files.empty());
    const std::string folder = ro + "/" + nfd("폴더");
    // Left unsorted: the folder's line must precede its file's. The second line's paths keep the
    // decomposed folder name, which shows where the walk went.
    EXPECT_EQ(result.failed_files.to_vector(),
              (std::vector<std::string>{nfd("폴더") + " (폴더): [Errno 30] Read-only file system: '" +
                                            folder + "' -> '" + ro + "/폴더'",
                                        nfd("안.txt") + ": [Errno 30] Read-only file system: '" + folder +
                                            "/" + nfd("안.txt") + "' -> '" + folder + "/안.txt'"}));
}

} // namespace
} // namespace sorvane::converter
