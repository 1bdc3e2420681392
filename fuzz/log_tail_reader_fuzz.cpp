// The log viewer's reader on arbitrary bytes, read back from the end in chunks of any
// size: the lines it returns tile the file exactly, each line read whole on demand is
// the file's bytes, a shortened line shows a start of the line and a bounded length,
// and a file cut short while it is read gives an error, never a line that is not there.
// The last bytes pick the chunk size, the display length and where to cut the file;
// the rest is the log.
#include "app/central_log/log_tail_reader.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/input_bytes.h"
#include "shared/file_io.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using sorvane::fuzz::check;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sorvane::fuzz::InputBytes input(data, size);
    const auto chunk_bytes = static_cast<std::size_t>(input.take_number(1, 300));
    const auto display_chars = static_cast<std::size_t>(input.take_number(1, 40));
    const bool cut_while_reading = input.take_bool();
    const std::string content = input.take_rest();
    const std::string path = sorvane::fuzz::scratch_folder() + "/sorvane.log";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    check(fd >= 0 && sorvane::write_all(fd, content), "writing the log");
    ::close(fd);

    sorvane::LogTailReader reader(path, {chunk_bytes, display_chars});
    check(!reader.missing() && reader.error().empty() && reader.size() == content.size(), "the log opens");
    std::string error;
    std::uint64_t end = content.size();
    bool cut = false;
    for (int rounds = 0; !reader.at_start(); ++rounds) {
        if (cut_while_reading && rounds == 1) {
            check(::truncate(path.c_str(), static_cast<off_t>(end / 2)) == 0, "cutting the log short");
            cut = true;
        }
        const auto chunk = reader.read_previous(&error);
        if (!chunk) {
            check(cut, "only a log cut short fails");
            return 0;
        }
        check(!chunk->lines.empty(), "a chunk holds a line until the start is reached");
        check(chunk->reaches_start == reader.at_start(), "the chunk says when the start is reached");
        // Newest last within the chunk, and the chunk ends where the previous one began.
        for (auto line = chunk->lines.rbegin(); line != chunk->lines.rend(); ++line) {
            const std::string_view original = std::string_view(content).substr(line->offset, line->size);
            std::uint64_t line_end = line->offset + line->size;
            if (line->ended) {
                line_end += content.compare(line_end, 2, "\r\n") == 0 ? 2 : 1;
                check(content[line_end - 1] == '\n', "a line ends with a line feed");
            } else {
                check(line_end == content.size(), "only the last line has no line end");
            }
            check(line_end == end, "lines follow each other");
            check(original.find('\n') == std::string_view::npos, "a line holds no line feed");
            if (line->shortened) {
                const std::string marker = " … (전체 " + std::to_string(line->size) + "바이트)";
                check(line->text.size() > marker.size() &&
                          line->text.compare(line->text.size() - marker.size(), marker.size(), marker) == 0,
                      "a shortened line ends with its marker");
                const std::size_t shown = line->text.size() - marker.size();
                check(shown < line->size && shown <= 4 * display_chars &&
                          original.substr(0, shown) == std::string_view(line->text).substr(0, shown),
                      "a shortened line shows the line's start");
            } else {
                check(line->text == original, "a line that fits shows whole");
            }
            if (!cut) {
                const auto whole = reader.read_line(line->offset, &error);
                check(whole && *whole == original, "the whole line reads back");
            }
            end = line->offset;
        }
    }
    check(end == 0, "the lines reach the start");
    return 0;
}
