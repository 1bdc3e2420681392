/*
 * Builds log text of an exact byte size for the rotation tests, by appending dated lines whose
 * padding absorbs whatever length is left.
 */
#include "tests/shared/log_test_support.h"

#include <stdexcept>

namespace sorvane::test {
namespace {

// A dated line of exactly `length` bytes (at least 23).
std::string line_of_length(const std::string& date, size_t length) {
    // With a ten-character date the head takes 22 bytes and the newline one, so 23 is the shortest
    // line, with no padding at all.
    const std::string head = "[" + date + " 10:00:00] ";
    return head + std::string(length - head.size() - 1, 'x') + "\n";
}

} // namespace

std::string dated_line(const std::string& date, const std::string& message) {
    return "[" + date + " 10:00:00] " + message + "\n";
}

std::string fill_to_size(std::string text, size_t size, const std::string& date) {
    constexpr size_t kLine = 64;
    constexpr size_t kShortest = 23;
    while (text.size() < size && size - text.size() >= 2 * kLine) {
        text += line_of_length(date, kLine);
    }
    // The loop leaves 64 to 127 bytes, or a smaller gap it never entered. A gap of 200 takes two
    // 64-byte lines, then 72 is split into 36 and 36. Only a starting gap of 1 to 22 bytes throws.
    const size_t rest = size - text.size();
    if (rest >= 2 * kShortest) {
        text += line_of_length(date, rest / 2);
        text += line_of_length(date, rest - rest / 2);
    } else if (rest >= kShortest) {
        text += line_of_length(date, rest);
    } else if (rest > 0) {
        throw std::logic_error("cannot fill so few bytes with a dated line");
    }
    return text;
}

} // namespace sorvane::test
