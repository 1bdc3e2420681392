// Renaming an entry to its NFC name never replaces another entry.
#include "shared/entry_rename.h"

#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

class EntryRenameTest : public ::testing::Test {
protected:
    std::string at(const std::string& name) const { return dir_.path() + "/" + name; }
    TempDir dir_;
    const std::string from_ = nfd("보고서");
    const std::string to_ = nfc("보고서");
};

TEST_F(EntryRenameTest, RenamesWhenTheNameIsFree) {
    write_text(at(from_), "내용");
    std::string error;
    EXPECT_EQ(rename_entry_no_replace(at(from_), at(to_), &error), RenameOutcome::Renamed);
    EXPECT_EQ(list_names(dir_.path()), std::vector<std::string>{to_});
    EXPECT_EQ(read_text(at(to_)), "내용");
}

TEST_F(EntryRenameTest, MovesIntoAnotherFolderWhenTheNameIsFreeThere) {
    write_text(at(from_), "내용");
    ASSERT_EQ(::mkdir(at("다른 폴더").c_str(), 0755), 0);
    std::string error;
    EXPECT_EQ(rename_entry_no_replace(at(from_), at("다른 폴더/" + from_), &error), RenameOutcome::Renamed)
        << error;
    EXPECT_EQ(read_text(at("다른 폴더/" + from_)), "내용");
    EXPECT_FALSE(entry_exists(at(from_)));

    // A link to it under the same name there is another entry.
    ASSERT_EQ(::link(at("다른 폴더/" + from_).c_str(), at(from_).c_str()), 0);
    EXPECT_TRUE(has_real_name_collision(at(from_), at("다른 폴더/" + from_)));
    EXPECT_EQ(rename_entry_no_replace(at(from_), at("다른 폴더/" + from_), &error),
              RenameOutcome::TargetExists);
}

TEST_F(EntryRenameTest, NeverReplacesAnExistingEntry) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> targets = {
        {"file", [](const std::string& p) { write_text(p, "다른 파일"); }},
        {"empty folder", [](const std::string& p) { ::mkdir(p.c_str(), 0755); }},
        {"dangling link", [](const std::string& p) { ASSERT_EQ(::symlink("/nowhere", p.c_str()), 0); }},
    };
    for (const auto& [name, make_target] : targets) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string source = dir.path() + "/" + from_;
        const std::string target = dir.path() + "/" + to_;
        ::mkdir(source.c_str(), 0755);
        write_text(source + "/안.txt", "x");
        make_target(target);
        std::string error;
        EXPECT_EQ(rename_entry_no_replace(source, target, &error), RenameOutcome::TargetExists);
        EXPECT_EQ(read_text(source + "/안.txt"), "x");
        EXPECT_TRUE(entry_exists(target));
        EXPECT_FALSE(exists(target + "/안.txt"));
    }
}

TEST_F(EntryRenameTest, RenamesALinkItselfNotItsTarget) {
    write_text(at("target.txt"), "t");
    ASSERT_EQ(::symlink("target.txt", at(from_).c_str()), 0);
    std::string error;
    ASSERT_EQ(rename_entry_no_replace(at(from_), at(to_), &error), RenameOutcome::Renamed);
    EXPECT_EQ(list_names(dir_.path()), (std::vector<std::string>{"target.txt", to_}));
    char buffer[64] = {};
    ASSERT_GT(::readlink(at(to_).c_str(), buffer, sizeof buffer - 1), 0);
    EXPECT_STREQ(buffer, "target.txt");
}

TEST_F(EntryRenameTest, AMissingSourceFailsWithTheReason) {
    std::string error;
    EXPECT_EQ(rename_entry_no_replace(at(from_), at(to_), &error), RenameOutcome::Failed);
    EXPECT_EQ(error, "[Errno 2] No such file or directory: '" + at(from_) + "' -> '" + at(to_) + "'");
}

TEST_F(EntryRenameTest, CollisionMeansAnotherEntryHoldsTheName) {
    write_text(at(from_), "s");
    EXPECT_FALSE(has_real_name_collision(at(from_), at(to_))); // nothing there

    // Another link to the same file is another entry: renaming onto it would do nothing.
    ASSERT_EQ(::link(at(from_).c_str(), at(to_).c_str()), 0);
    EXPECT_TRUE(has_real_name_collision(at(from_), at(to_)));
    ::unlink(at(to_).c_str());

    ASSERT_EQ(::symlink(from_.c_str(), at(to_).c_str()), 0); // resolves to the source
    EXPECT_TRUE(has_real_name_collision(at(from_), at(to_)));
    ::unlink(at(to_).c_str());

    write_text(at(to_), "other");
    EXPECT_TRUE(has_real_name_collision(at(from_), at(to_)));
    ::unlink(at(from_).c_str());
    EXPECT_TRUE(has_real_name_collision(at(from_), at(to_))); // source vanished
}

// The NFC name is a hard link to the NFD entry (two entries, one inode): plain rename()
// would do nothing and report success. Both entry points call it a clash and leave
// both names; a file with more links whose NFC name is free is still renamed.
TEST_F(EntryRenameTest, AHardLinkAtTheTargetIsAClashForBothEntryPoints) {
    using Rename =
        std::function<RenameOutcome(const std::string& dir, const std::string& from, const std::string& to)>;
    const std::pair<const char*, Rename> entry_points[] = {
        {"paths",
         [](const std::string& dir, const std::string& from, const std::string& to) {
             std::string error;
             return rename_entry_no_replace(dir + "/" + from, dir + "/" + to, &error);
         }},
        {"directory descriptor",
         [](const std::string& dir, const std::string& from, const std::string& to) {
             const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
             int error = 0;
             const RenameOutcome outcome = rename_entry_no_replace_at(fd, from.c_str(), to.c_str(), &error);
             ::close(fd);
             return outcome;
         }},
    };
    for (const auto& [name, rename] : entry_points) {
        SCOPED_TRACE(name);
        TempDir dir;
        const std::string source = dir.path() + "/" + from_;
        write_text(source, "내용");
        ASSERT_EQ(::link(source.c_str(), (dir.path() + "/" + to_).c_str()), 0);
        EXPECT_EQ(rename(dir.path(), from_, to_), RenameOutcome::TargetExists);
        EXPECT_EQ(list_names(dir.path()), (std::vector<std::string>{from_, to_})); // NFD sorts first

        // A second link elsewhere in the folder: the NFC name is free, so it is renamed.
        ::unlink((dir.path() + "/" + to_).c_str());
        ASSERT_EQ(::link(source.c_str(), (dir.path() + "/other").c_str()), 0);
        EXPECT_EQ(rename(dir.path(), from_, to_), RenameOutcome::Renamed);
        EXPECT_EQ(list_names(dir.path()), (std::vector<std::string>{"other", to_}));
    }
}

} // namespace
} // namespace sorvane::test
