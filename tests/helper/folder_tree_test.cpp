#include "helper/folder_tree.h"
#include "helper/inotify_change_source.h"

#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;
using test::write_text;

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override { root_ = dir_.path(); }
    void TearDown() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // Opened at the first call and reused for the rest of the test; TearDown closes it.
    int root_fd() {
        if (fd_ < 0) {
            fd_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY);
        }
        return fd_;
    }
    // Path (below the root) of every NFD entry -> the look it was last found changed at;
    // entries whose directory cannot be reached are marked -1.
    std::map<std::string, int> nfd_entries(FolderTree& tree) {
        std::map<std::string, int> out;
        tree.visit_nfd(root_fd(), root_, [&](DirectoryNode& node, size_t i, int fd, const std::string& dir) {
            // Without the root, entries at the top get keys such as "/name" and deeper ones
            // "/sub/name".
            const std::string path =
                dir.substr(root_.size()) + "/" + std::string(node.entry_name(node.entries[i]));
            out[path] = fd < 0 ? -1 : static_cast<int>(node.entries[i].changed_at);
        });
        return out;
    }

    test::TempDir dir_;
    std::string root_;
    int fd_ = -1;
};

TEST_F(FolderTreeTest, EntriesBelowARenamedFolderAreReachedUnderItsNewName) {
    const std::string a = nfd("가");
    // Because one name is a byte prefix of the other, following the rename by comparing path
    // beginnings without the slash would drag this folder along.
    const std::string ab = nfd("가나"); // starts with the same bytes
    std::filesystem::create_directories(root_ + "/" + a + "/.hidden");
    std::filesystem::create_directories(root_ + "/" + ab);
    write_text(root_ + "/" + a + "/" + nfd("안.txt"), "");
    write_text(root_ + "/" + a + "/.hidden/" + nfd("숨은.txt"), "");
    write_text(root_ + "/" + ab + "/" + nfd("옆.txt"), "");
    FolderTree tree;
    tree.rebuild(root_fd(), root_, 1);
    // Two folders and three files have NFD names; ".hidden" is walked but does not count.
    ASSERT_EQ(tree.nfd_total(), 5u);

    // Renamed on disk and in the tree while a pass goes over it.
    bool renamed = false;
    tree.visit_nfd(root_fd(), root_, [&](DirectoryNode& node, size_t i, int fd, const std::string&) {
        if (!renamed && node.entry_name(node.entries[i]) == a) {
            // A failed assertion leaves just the lambda. renamed then stays false, and the check
            // after the pass stops the test.
            ASSERT_EQ(::renameat(fd, a.c_str(), fd, nfc("가").c_str()), 0);
            tree.rename_entry(node, i, nfc("가"));
            renamed = true;
        }
    });
    ASSERT_TRUE(renamed);
    // The renamed folder has left the count, 5 - 1 = 4, while the entries below it remain.
    EXPECT_EQ(tree.nfd_total(), 4u);
    const std::map<std::string, int> expected = {
        {"/" + nfc("가") + "/" + nfd("안.txt"), 1},
        {"/" + nfc("가") + "/.hidden/" + nfd("숨은.txt"), 1},
        {"/" + ab, 1},
        {"/" + ab + "/" + nfd("옆.txt"), 1},
    };
    EXPECT_EQ(nfd_entries(tree), expected);
}

TEST_F(FolderTreeTest, ListingAgainMarksOnlyNewAndChangedEntries) {
    std::filesystem::create_directories(root_ + "/sub/gone");
    write_text(root_ + "/" + nfd("그대로.txt"), "");
    write_text(root_ + "/" + nfd("바뀜.txt"), "");
    write_text(root_ + "/sub/gone/" + nfd("사라짐.txt"), "");
    test::set_age(root_ + "/" + nfd("그대로.txt"), 60);
    test::set_age(root_ + "/" + nfd("바뀜.txt"), 60);
    FolderTree tree;
    tree.rebuild(root_fd(), root_, 1);
    ASSERT_EQ(tree.nfd_total(), 3u);

    // The contents stay the same: a different modification time alone must mark the entry as
    // changed.
    test::set_age(root_ + "/" + nfd("바뀜.txt"), 30);
    write_text(root_ + "/" + nfd("새것.txt"), "");
    std::filesystem::remove_all(root_ + "/sub/gone");
    const DirectoryNode* root = tree.root();
    tree.refresh(root_fd(), root_, const_cast<DirectoryNode*>(root), 2);
    // "sub" is the root's one subfolder, hence children[0]. The removed folder lay inside it, so
    // "sub" has to be listed again as well.
    tree.refresh(root_fd(), root_, const_cast<DirectoryNode*>(root->children[0].get()), 2);
    const std::map<std::string, int> expected = {
        {"/" + nfd("그대로.txt"), 1},
        {"/" + nfd("바뀜.txt"), 2},
        {"/" + nfd("새것.txt"), 2},
    };
    EXPECT_EQ(nfd_entries(tree), expected);
    // One entry vanished and one arrived, so the total is 3 - 1 + 1 = 3 again.
    EXPECT_EQ(tree.nfd_total(), 3u);

    // A full walk compares with the state before it in the same way.
    write_text(root_ + "/sub/" + nfd("나중.txt"), "");
    tree.rebuild(root_fd(), root_, 3);
    // Unchanged since look 2, the entry keeps that number through a full walk instead of taking 3.
    EXPECT_EQ(nfd_entries(tree)["/" + nfd("바뀜.txt")], 2);
    EXPECT_EQ(nfd_entries(tree)["/sub/" + nfd("나중.txt")], 3);
}

// A decomposed folder that holds repository metadata is kept with its record unmarked;
// once the metadata goes, listing it again marks its own name and its contents, while
// plain names beside it are never visited.
TEST_F(FolderTreeTest, AWorkTreeThatStopsBeingOneIsMarkedAgain) {
    const std::string repo = nfd("저장소");
    std::filesystem::create_directories(root_ + "/" + repo + "/.hg/store");
    std::filesystem::create_directories(root_ + "/plain");
    write_text(root_ + "/" + repo + "/" + nfd("안.txt"), "");
    write_text(root_ + "/plain.txt", "");
    write_text(root_ + "/plain/" + nfc("한글.txt"), "");
    FolderTree tree;
    tree.rebuild(root_fd(), root_, 1);
    EXPECT_TRUE(nfd_entries(tree).empty());
    ASSERT_EQ(tree.work_tree_paths(root_), std::vector<std::string>{root_ + "/" + repo});

    std::filesystem::remove_all(root_ + "/" + repo + "/.hg");
    DirectoryNode* folder = nullptr;
    for (const auto& child : tree.root()->children) {
        if (child->name == repo) {
            folder = child.get();
        }
    }
    ASSERT_NE(folder, nullptr);
    tree.refresh(root_fd(), root_, folder, 2);
    const std::map<std::string, int> expected = {{"/" + repo, 2}, {"/" + repo + "/" + nfd("안.txt"), 2}};
    EXPECT_EQ(nfd_entries(tree), expected);
    EXPECT_EQ(tree.nfd_total(), 2u);
    EXPECT_TRUE(tree.work_tree_paths(root_).empty());
}

// A folder deleted and made again under its name between two looks is another folder,
// although ext4 hands it the old inode number at once: it gets a watch of its own, so
// what is written into it later is seen.
TEST_F(FolderTreeTest, AFolderDeletedAndMadeAgainIsWatchedAnew) {
    std::filesystem::create_directories(root_ + "/sub");
    auto source = InotifyChangeSource::create();
    FolderTree tree(source.get());
    tree.rebuild(root_fd(), root_, 1);
    auto follow = [&](uint32_t look) {
        const DirectoryChanges changes = source->take_changes();
        tree.forget_watches(changes.gone);
        tree.refresh_watched(root_fd(), root_, changes.watches, look);
    };
    struct stat before {};
    ASSERT_EQ(::stat((root_ + "/sub").c_str(), &before), 0);
    std::filesystem::remove(root_ + "/sub");
    std::filesystem::create_directory(root_ + "/sub");
    struct stat after {};
    ASSERT_EQ(::stat((root_ + "/sub").c_str(), &after), 0);
    if (after.st_ino != before.st_ino) {
        std::cout << "note: the file system gave the new folder another inode number\n";
    }
    follow(2);
    write_text(root_ + "/sub/" + nfd("새 폴더 안.txt"), "");
    follow(3);
    EXPECT_EQ(nfd_entries(tree), (std::map<std::string, int>{{"/sub/" + nfd("새 폴더 안.txt"), 3}}));
}

// The verification walk compares and updates in place: a directory that is still there
// stays the same record (and keeps its watch), one that went is dropped, a new one added.
TEST_F(FolderTreeTest, AFullWalkUpdatesTheTreeInPlace) {
    std::filesystem::create_directories(root_ + "/stays/inner");
    std::filesystem::create_directories(root_ + "/goes");
    write_text(root_ + "/stays/inner/" + nfd("안.txt"), "");
    write_text(root_ + "/goes/" + nfd("사라질.txt"), "");
    FolderTree tree;
    tree.rebuild(root_fd(), root_, 1);
    ASSERT_EQ(tree.nfd_total(), 2u);
    auto child = [](const DirectoryNode* node, const std::string& name) -> const DirectoryNode* {
        for (const auto& c : node->children) {
            if (c->name == name) {
                return c.get();
            }
        }
        return nullptr;
    };
    const DirectoryNode* stays = child(tree.root(), "stays");
    const DirectoryNode* inner = child(stays, "inner");
    ASSERT_NE(inner, nullptr);

    std::filesystem::remove_all(root_ + "/goes");
    std::filesystem::create_directories(root_ + "/new");
    write_text(root_ + "/new/" + nfd("새.txt"), "");
    write_text(root_ + "/stays/inner/" + nfd("또.txt"), "");
    tree.rebuild(root_fd(), root_, 2);
    EXPECT_EQ(child(tree.root(), "stays"), stays);
    EXPECT_EQ(child(stays, "inner"), inner);
    EXPECT_EQ(child(tree.root(), "goes"), nullptr);
    const std::map<std::string, int> expected = {
        {"/new/" + nfd("새.txt"), 2},
        {"/stays/inner/" + nfd("안.txt"), 1},
        {"/stays/inner/" + nfd("또.txt"), 2},
    };
    EXPECT_EQ(nfd_entries(tree), expected);
    EXPECT_EQ(tree.nfd_total(), 3u);
}

} // namespace
} // namespace sorvane
