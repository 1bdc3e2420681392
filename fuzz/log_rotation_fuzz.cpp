// The rotation's line splitter on arbitrary text: it decides line by line, keeps whole
// lines only, changes nothing on a second run (lone carriage returns aside), and
// refuses only text that is not UTF-8. The same bytes written as a message by a log
// writer are one line that reads back to them, and the size cap cuts at line ends.
// The first byte picks the cut-off date (or takes the next ten bytes as one), the
// second where to cut the text in two for the line-by-line check; the rest is the log.
#include "fuzz/fuzz_check.h"
#include "shared/log_format.h"
#include "shared/log_rotation.h"
#include "shared/unicode_names.h"

#include <iterator>

namespace {

using sorvane::drop_old_log_lines;
using sorvane::fuzz::check;

const char* const kCutoffs[] = {"2025-03-01", "0000-00-00", "9999-99-99", "2025-03-0", ""};

bool has_lone_carriage_return(std::string_view text) {
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::string cutoff;
    if (const std::size_t choice = data[0] % (std::size(kCutoffs) + 1); choice < std::size(kCutoffs)) {
        cutoff = kCutoffs[choice];
    } else {
        cutoff = std::string(rest.substr(0, 10));
        rest.remove_prefix(cutoff.size());
    }
    const std::string text(rest);

    const std::string written = sorvane::log_safe_text(text);
    check(sorvane::is_valid_utf8(written), "a message is written as UTF-8");
    check(sorvane::log_text_unescaped(written) == text, "a message reads back to its bytes");
    // An expired line goes whole: nothing of the message is left as a line of its own.
    check(drop_old_log_lines("[0000-00-00 00:00:00] " + written + "\n", "0000-00-01") == std::string(),
          "a message holds no line boundary of its own");
    const std::string_view newest = sorvane::newest_lines_within(text, data[1]);
    check(
        newest.size() <= data[1] && text.ends_with(newest) &&
            (newest.size() == text.size() || newest.empty() || text[text.size() - newest.size() - 1] == '\n'),
        "the size cap keeps whole newest lines within the bound");

    const auto kept = drop_old_log_lines(text, cutoff);
    check(kept.has_value() == sorvane::is_valid_utf8(text), "only text that is not UTF-8 is refused");
    if (!kept) {
        return 0;
    }
    check(kept->size() <= text.size(), "nothing is added");
    // Dropping a line can bring a lone carriage return next to a line feed, which
    // then end one longer line; without lone carriage returns the lines stay as they were.
    if (!has_lone_carriage_return(text)) {
        check(drop_old_log_lines(*kept, cutoff) == kept, "a second run changes nothing");
    }

    // Cut after a line feed (not inside "\r\n"): both halves are decided alone.
    const std::size_t from = text.size() * data[1] / 256;
    const std::size_t line_feed = text.find('\n', from);
    if (line_feed != std::string::npos) {
        const std::string_view whole(text);
        const auto head = drop_old_log_lines(whole.substr(0, line_feed + 1), cutoff);
        const auto tail = drop_old_log_lines(whole.substr(line_feed + 1), cutoff);
        check(head && tail && *head + *tail == *kept, "lines are decided one by one");
    }
    return 0;
}
