#include "helper/moved_paths.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(MovedPaths, FollowsTheNearestRenamedAncestor) {
    MovedPaths moved;
    EXPECT_EQ(moved.current("/w/a/b"), "/w/a/b");
    moved.note("/w/A", "/w/A2");
    moved.note("/w/A/B", "/w/A2/B2");
    EXPECT_EQ(moved.current("/w/A/x"), "/w/A2/x");
    EXPECT_EQ(moved.current("/w/A/B/x"), "/w/A2/B2/x");
    // Folders that were never recorded (hidden ones) lie between.
    EXPECT_EQ(moved.current("/w/A/.hidden/x"), "/w/A2/.hidden/x");
    // A sibling whose name merely starts the same is untouched.
    EXPECT_EQ(moved.current("/w/AB/x"), "/w/AB/x");
    EXPECT_EQ(moved.current("/w/A"), "/w/A");
}

} // namespace
} // namespace sorvane
