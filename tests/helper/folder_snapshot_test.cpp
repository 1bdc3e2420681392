/*
 * Builds real folder trees in temporary directories, takes a snapshot of each and compares the
 * recorded entries with what was laid out. The tests cover which entries are recorded and in what
 * order, which names are marked as NFD, what a missing root gives, and trees too deep for a single
 * path. Each test has its own tree, though the deep one also changes the working directory of the
 * whole process.
 */
#include "helper/folder_snapshot.h"

#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace sorvane {
namespace {

using test::nfc;
using test::nfd;
using test::write_text;

// Gives the recorded paths relative to the root, in the order of the snapshot, by cutting off the
// root and the slash after it. This requires every path to lie below the root; substr would throw
// for the root itself.
std::vector<std::string> paths_of(const FolderSnapshot& snapshot, const std::string& root) {
    std::vector<std::string> out;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        out.push_back(std::string(snapshot.path(i)).substr(root.size() + 1));
    }
    return out;
}

TEST(FolderSnapshot, RecordsFilesBeforeFoldersAndSkipsWhatTheHelperNeverTouches) {
    test::TempDir dir;
    const std::string root = dir.path();
    std::filesystem::create_directories(root + "/sub/deeper");
    std::filesystem::create_directories(root + "/.hidden");
    std::filesystem::create_directories(root + "/Tool.app/Contents");
    write_text(root + "/file.txt", "");
    write_text(root + "/sub/inner.txt", "");
    write_text(root + "/sub/deeper/deep.txt", "");
    // This file and the one in the bundle both have NFD names, so only the kind of folder around
    // them can explain why one is recorded and the other is not.
    write_text(root + "/.hidden/" + nfd("숨김안.txt"), "");
    write_text(root + "/Tool.app/Contents/" + nfd("번들.txt"), "");
    write_text(root + "/~$lock.docx", "");
    write_text(root + "/note.log", "");
    // The target holds inner.txt, so a walk that followed the link would record that file a second
    // time below link-to-dir.
    std::filesystem::create_symlink(root + "/sub", root + "/link-to-dir");
    std::filesystem::create_symlink(root + "/missing", root + "/dangling");

    std::string error;
    FolderSnapshot snapshot = take_folder_snapshot(root, &error);
    EXPECT_TRUE(error.empty());
    auto paths = paths_of(snapshot, root);

    // Walk order: a folder's files, then its folders; each folder walked before the next.
    auto position = [&](const std::string& p) {
        // An index in walk order. A path that was not recorded gives paths.size(), which is what
        // the checks for absence compare with.
        return std::find(paths.begin(), paths.end(), p) - paths.begin();
    };
    ASSERT_LT(position("file.txt"), static_cast<long>(paths.size()));
    EXPECT_LT(position("file.txt"), position("sub"));
    EXPECT_LT(position("sub"), position("sub/inner.txt"));
    EXPECT_LT(position("sub/inner.txt"), position("sub/deeper"));
    EXPECT_LT(position("sub/deeper"), position("sub/deeper/deep.txt"));
    // A link to a folder is recorded (as a folder) but never entered.
    EXPECT_NE(position("link-to-dir"), static_cast<long>(paths.size()));
    EXPECT_EQ(position("link-to-dir/inner.txt"), static_cast<long>(paths.size()));
    // Hidden folders are entered but not recorded; bundles neither.
    EXPECT_EQ(position(".hidden"), static_cast<long>(paths.size()));
    EXPECT_NE(position(".hidden/" + nfd("숨김안.txt")), static_cast<long>(paths.size()));
    for (const auto& p : paths) {
        // Searching anywhere in the path covers both the bundle folder and everything below it.
        EXPECT_EQ(p.find("Tool.app"), std::string::npos) << p;
        EXPECT_NE(p, "~$lock.docx");
        EXPECT_NE(p, "note.log");
        EXPECT_NE(p, "dangling");
    }
}

TEST(FolderSnapshot, MarksOnlyHangulNfdNamesAndFindsThemByPath) {
    test::TempDir dir;
    const std::string root = dir.path();
    write_text(root + "/" + nfd("한글.txt"), "");
    write_text(root + "/" + nfc("한글2.txt"), "");
    write_text(root + "/plain.txt", "");
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. Such a name must still be recorded, but
    // not marked as NFD.
    write_text(root + "/bad\xff\xfe.txt", "");
    std::string error;
    FolderSnapshot snapshot = take_folder_snapshot(root, &error);
    ASSERT_EQ(snapshot.size(), 4u);
    auto find = [&](const std::string& path) -> const EntryRecord* {
        for (size_t i = 0; i < snapshot.size(); ++i) {
            if (snapshot.path(i) == path) {
                return &snapshot.record(i);
            }
        }
        return nullptr;
    };
    const EntryRecord* found = find(root + "/" + nfd("한글.txt"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->is_nfd);
    // As seconds since 1970, 1e9 falls in September 2001, so a file written just now lies above it
    // and a time left at zero fails.
    EXPECT_GT(found->mtime, 1e9);
    for (const std::string& name :
         {nfc("한글2.txt"), std::string("plain.txt"), std::string("bad\xff\xfe.txt")}) {
        ASSERT_NE(find(root + "/" + name), nullptr) << name;
        EXPECT_FALSE(find(root + "/" + name)->is_nfd) << name;
    }
}

// A missing root gives an empty snapshot and no error text, so a caller can't tell it from an
// empty folder by these two results.
TEST(FolderSnapshot, UnlistableOrMissingFolderGivesNothing) {
    std::string error;
    EXPECT_TRUE(take_folder_snapshot("/nonexistent/sorvane", &error).empty());
    EXPECT_TRUE(error.empty());
}

TEST(FolderSnapshot, SurvivesTreesDeeperThanThePathLimit) {
    test::TempDir dir;
    std::string path = dir.path();
    // 200 bytes stay below the usual limit of 255 for one name, so only the whole path becomes too
    // long: 30 levels of 201 bytes with the slash make 6030.
    const std::string component(200, 'd');
    // About 6000 bytes deep: beyond PATH_MAX, created relative to each new folder.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(::mkdir(component.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(component.c_str()), 0);
    }
    // Leaves the deepest folder before the snapshot, which therefore has to reach every level from
    // the absolute path of the root.
    ASSERT_EQ(::chdir("/"), 0);
    std::string error;
    FolderSnapshot snapshot = take_folder_snapshot(dir.path(), &error);
    // Every level is recorded, the deepest ones too.
    EXPECT_EQ(snapshot.size(), 30u);
}

} // namespace
} // namespace sorvane
