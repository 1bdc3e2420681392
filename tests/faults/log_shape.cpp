/*
 * Checks the text of a central log after a test, taking it apart line by line and judging each
 * line by what it holds. One check collects lines that are neither time-stamped nor part of an
 * event block, one finds a second time stamp inside a line, and one counts the arrows in the
 * helper's success lines. The first two share the time stamp test. They work on the text passed in
 * and change nothing outside their results.
 */
#include "tests/faults/log_shape.h"

#include "tests/support/test_files.h"

#include <cctype>
#include <string_view>

namespace sorvane::test {
namespace {

// "[YYYY-MM-DD HH:MM:SS] " at the start.
// The line starts with "[YYYY-MM-DD HH:MM:SS] ".
bool is_time_stamped(std::string_view line) {
    static const std::string_view kPattern = "[dddd-dd-dd dd:dd:dd] ";
    if (line.size() < kPattern.size()) {
        return false;
    }
    for (size_t i = 0; i < kPattern.size(); ++i) {
        // A 'd' stands for a digit and every other character for itself, so "[2024-99-99 99:99:99]
        // " passes too. The cast keeps bytes from 0x80 up, as in Hangul text, from reaching
        // isdigit as negative values, which is undefined.
        const bool ok = kPattern[i] == 'd' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                           : line[i] == kPattern[i];
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::string> malformed_log_lines(const std::string& text) {
    static const char* const kBlockLines[] = {
        "=== 수동 변환 이벤트 ===",
        "시간: ",
        "대상 폴더: ",
        "성공: ",
        "실패: ",
        "변환된 파일: ",
        "실패한 파일: ",
        "========================",
    };
    std::vector<std::string> malformed;
    for (const auto& line : split_lines(text)) {
        if (line.empty() || is_time_stamped(line)) {
            continue;
        }
        bool in_block = false;
        for (const char* start : kBlockLines) {
            // Only the start of the line is compared, so "성공: 5개" passes whatever its number. The
            // order of the block's lines is not looked at here.
            in_block = in_block || line.starts_with(start);
        }
        if (!in_block) {
            malformed.push_back(line);
        }
    }
    if (!text.empty() && text.back() != '\n') {
        // A time-stamped line cut short passes the loop above, so the missing line feed is
        // reported separately. Without any line feed rfind gives npos, and npos + 1 wraps to 0,
        // which takes the whole text.
        malformed.push_back("(no line feed at the end) " + text.substr(text.rfind('\n') + 1));
    }
    return malformed;
}

std::vector<std::string> lines_run_together(const std::string& text) {
    std::vector<std::string> joined;
    for (const auto& line : split_lines(text)) {
        // Starting at 1 passes over the line's own stamp. A '[' that opens no full stamp is
        // skipped, and the break lists a line once however many stamps it holds.
        for (size_t at = line.find('[', 1); at != std::string::npos; at = line.find('[', at + 1)) {
            if (is_time_stamped(std::string_view(line).substr(at))) {
                joined.push_back(line);
                break;
            }
        }
    }
    return joined;
}

int helper_renames_logged(const std::string& text) {
    const std::string marker = "] 자동 변환 성공: ";
    const std::string arrow = "→";
    int count = 0;
    for (const auto& line : split_lines(text)) {
        const auto at = line.find(marker);
        if (at == std::string::npos) {
            continue;
        }
        // Counting starts at the marker, so arrows before it are ignored. A line with "a → b, c →
        // d" after the marker adds 2.
        for (auto pos = line.find(arrow, at); pos != std::string::npos;
             pos = line.find(arrow, pos + arrow.size())) {
            ++count;
        }
    }
    return count;
}

} // namespace sorvane::test
