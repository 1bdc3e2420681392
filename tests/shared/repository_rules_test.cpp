// Which folders are version-control work trees, left alone by every program.
#include "shared/repository_rules.h"

#include "tests/support/temp_home.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

namespace fs = std::filesystem;

TEST(RepositoryRules, WorkTreesAreFoundByTheirMetadata) {
    sorvane::test::TempDir root;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; each gets its
        // folder as the argument.
        void (*make)(const fs::path&);
        bool expected;
    };
    const Case cases[] = {
        {"git folder", [](const fs::path& d) { fs::create_directories(d / ".git"); }, true},
        {"git file of a linked work tree",
         [](const fs::path& d) { std::ofstream(d / ".git") << "gitdir: /elsewhere/.git/worktrees/x\n"; },
         true},
        {"mercurial", [](const fs::path& d) { fs::create_directories(d / ".hg"); }, true},
        {"subversion", [](const fs::path& d) { fs::create_directories(d / ".svn"); }, true},
        {"bazaar", [](const fs::path& d) { fs::create_directories(d / ".bzr"); }, true},
        {"darcs", [](const fs::path& d) { fs::create_directories(d / "_darcs"); }, true},
        {"pijul", [](const fs::path& d) { fs::create_directories(d / ".pijul"); }, true},
        {"a file named .git without gitdir",
         [](const fs::path& d) { std::ofstream(d / ".git") << "notes\n"; }, false},
        {"an empty .git file", [](const fs::path& d) { std::ofstream(d / ".git"); }, false},
        {"a link named .git", [](const fs::path& d) { fs::create_directory_symlink("/", d / ".git"); },
         false},
        {"a file named .hg", [](const fs::path& d) { std::ofstream(d / ".hg"); }, false},
        {"a .gitignore only", [](const fs::path& d) { std::ofstream(d / ".gitignore"); }, false},
        {"nothing", [](const fs::path&) {}, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered folder for each case keeps the metadata of one from deciding the next.
        const fs::path dir = fs::path(root.path()) / std::to_string(index++);
        // Must come before `make`: an ofstream does not create missing folders and fails silently,
        // so rows that expect false could pass without their file.
        fs::create_directories(dir);
        c.make(dir);
        EXPECT_EQ(is_work_tree(dir.string()), c.expected);
    }
    EXPECT_FALSE(is_work_tree(root.path() + "/missing"));
    EXPECT_TRUE(is_repository_metadata_name("_darcs"));
    // ".github" begins with ".git", so the whole name has to match, not just its start.
    EXPECT_FALSE(is_repository_metadata_name(".github"));
}

} // namespace
} // namespace sorvane
