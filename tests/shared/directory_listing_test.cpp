// What the listing says an entry is: a link apart from what it leads to.
#include "shared/directory_listing.h"

#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

TEST(DirectoryListingKind, LinksAreToldApartFromWhatTheyLeadTo) {
    TempDir dir;
    const std::string root = dir.path();
    ASSERT_EQ(::mkdir((root + "/folder").c_str(), 0755), 0);
    write_text(root + "/file", "x");
    // Link targets are relative, so they resolve from the folder that holds the link.
    ASSERT_EQ(::symlink("folder", (root + "/to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("file", (root + "/to-file").c_str()), 0);
    // No entry named "nowhere" is created, so following this link fails; it must still be listed
    // as a link.
    ASSERT_EQ(::symlink("nowhere", (root + "/dangling").c_str()), 0);

    struct Expected {
        bool is_link;
        bool is_directory;
    };
    // The directory flag describes what a link leads to: "to-folder" expects true for both,
    // "to-file" and "dangling" only for the link.
    const std::map<std::string, Expected> expected = {
        {"folder", {false, true}},  {"file", {false, false}},    {"to-folder", {true, true}},
        {"to-file", {true, false}}, {"dangling", {true, false}},
    };

    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    DirectoryListing listing;
    ASSERT_EQ(listing.read(fd), 0);
    std::map<std::string, Expected> seen;
    DirectoryListing::Entry entry{};
    while (listing.next(&entry)) {
        // The kind is looked up through the folder's descriptor, so it is closed only after the
        // loop.
        const DirectoryListing::Kind kind = DirectoryListing::kind_of(fd, entry);
        seen[entry.name] = {kind.is_link, kind.is_directory};
    }
    ::close(fd);

    ASSERT_EQ(seen.size(), expected.size());
    for (const auto& [name, want] : expected) {
        // Checked before indexing, because seen[name] would insert {false, false} for a missing
        // name, which is just what "file" expects.
        ASSERT_TRUE(seen.count(name)) << name;
        EXPECT_EQ(seen[name].is_link, want.is_link) << name;
        EXPECT_EQ(seen[name].is_directory, want.is_directory) << name;
    }
}

} // namespace
} // namespace sorvane::test
