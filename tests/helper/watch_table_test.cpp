#include "helper/watch_table.h"

#include <gtest/gtest.h>
#include <vector>

namespace sorvane {
namespace {

int a_value = 0;
int b_value = 0;
int c_value = 0;
const int* const kA = &a_value;
const int* const kB = &b_value;
const int* const kC = &c_value;

std::vector<const int*> holders_of(const WatchTable<const int*>& table, int watch) {
    std::vector<const int*> out;
    table.for_each_holder(watch, [&](const int* holder) { out.push_back(holder); });
    return out;
}

TEST(WatchTable, AWatchHeldTwiceEndsWithItsLastHolder) {
    WatchTable<const int*> table;
    EXPECT_TRUE(table.add(5, kA));
    EXPECT_FALSE(table.add(5, kA)); // the same pair once
    EXPECT_TRUE(table.add(5, kB));
    EXPECT_TRUE(table.add(3, kA)); // a lower number after a wrap, kept in order
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(holders_of(table, 5), (std::vector<const int*>{kA, kB}));

    EXPECT_TRUE(table.remove(5, kA));
    EXPECT_FALSE(table.remove(5, kA));
    EXPECT_FALSE(table.holds(5, kA));
    EXPECT_EQ(table.find(5), kB);
    EXPECT_EQ(table.find(3), kA);
    EXPECT_EQ(table.find(4), nullptr);

    std::vector<int> ended;
    table.remove_holder(kB, [&](int watch) { ended.push_back(watch); });
    EXPECT_EQ(ended, std::vector<int>{5});
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_EQ(table.size(), 1u);
    EXPECT_TRUE(table.add(5, kB)); // a blank slot taken again
    EXPECT_EQ(holders_of(table, 5), std::vector<const int*>{kB});
}

// Removing most of many watches, in any order, leaves the others found, whatever the
// compactions on the way.
TEST(WatchTable, ManyRemovalsKeepTheRestFound) {
    WatchTable<const int*> table;
    constexpr int kWatches = 10000;
    for (int watch = 1; watch <= kWatches; ++watch) {
        table.add(watch, kA);
        table.add(watch, kB); // a compaction may come amid one watch's holders
        table.add(watch, kC);
    }
    for (int watch = kWatches; watch >= 1; --watch) {
        if (watch % 7 != 0) {
            table.remove_all(watch);
        }
    }
    EXPECT_EQ(table.size(), static_cast<size_t>(3 * (kWatches / 7)));
    for (int watch = 1; watch <= kWatches; ++watch) {
        EXPECT_EQ(table.find(watch), watch % 7 == 0 ? kA : nullptr) << watch;
    }
}

// A watch's holders all removed at the moment the table is compacted: the one just
// before it is half blank.
TEST(WatchTable, RemovingAllHoldersAmidACompaction) {
    WatchTable<const int*> table;
    for (int watch = 1; watch <= 200; ++watch) {
        table.add(watch, kA);
    }
    table.add(1000, kA);
    table.add(1000, kB);
    for (int watch = 1; watch <= 100; ++watch) {
        table.remove(watch, kA);
    }
    table.remove_all(1000);
    EXPECT_EQ(table.find(1000), nullptr);
    EXPECT_EQ(table.size(), 100u);
    EXPECT_EQ(table.find(150), kA);
    EXPECT_EQ(table.find(50), nullptr);
}

} // namespace
} // namespace sorvane
