// The result line list: lines come back exactly as pushed, in order, and joined
// with ", " for the event block.
#include "converter/result_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvane::converter {
namespace {

TEST(ResultLinesTest, LinesAndTheirJoinedForm) {
    ResultLines lines;
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(lines.joined(), "");
    lines.push_back("a → b");
    lines.push_back("");                // an empty line stays a line
    lines.push_back("x, y: [Errno 1]"); // a line holding the separator itself
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.to_vector(), (std::vector<std::string>{"a → b", "", "x, y: [Errno 1]"}));
    EXPECT_EQ(lines.joined(), "a → b, , x, y: [Errno 1]");
    EXPECT_EQ(lines.front(), "a → b");
    EXPECT_EQ(lines.back(), "x, y: [Errno 1]");
}

TEST(ResultLinesTest, ManyLongLinesSurviveGrowthAndCopies) {
    ResultLines lines;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        expected.push_back(std::string(static_cast<size_t>(i % 700), 'a' + static_cast<char>(i % 26)) +
                           std::to_string(i));
        lines.push_back(expected.back());
    }
    const ResultLines copy = lines;
    ResultLines moved = std::move(lines);
    EXPECT_EQ(copy.to_vector(), expected);
    EXPECT_EQ(moved.to_vector(), expected);
    EXPECT_EQ(std::count(copy.begin(), copy.end(), "b1"), 1);
}

} // namespace
} // namespace sorvane::converter
