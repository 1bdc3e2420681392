// The log viewer's reader: chunks of whole lines from the end of a file back to its
// start, long lines shortened for the view and read whole on demand, whatever the bytes.
#include "app/central_log/log_tail_reader.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sorvane {
namespace {

// Every line of the file, oldest first, read back to the start.
std::vector<LogTailLine> all_lines(LogTailReader& reader) {
    std::vector<std::vector<LogTailLine>> chunks;
    for (;;) {
        std::string error;
        auto chunk = reader.read_previous(&error);
        EXPECT_TRUE(chunk) << error;
        if (!chunk) {
            break;
        }
        EXPECT_TRUE(!chunk->lines.empty() || chunk->reaches_start);
        chunks.push_back(std::move(chunk->lines));
        if (chunk->reaches_start) {
            break;
        }
    }
    std::vector<LogTailLine> lines;
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
        lines.insert(lines.end(), it->begin(), it->end());
    }
    return lines;
}

struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> shown; // the lines as the viewer shows them
};

TEST(LogTailReader, ChunksTileTheFileAndLongLinesComeWholeOnDemand) {
    const std::string hangul_line = "가나다라마바"; // 3 bytes a character
    const std::string long_ascii(100, 'x');
    const std::vector<Case> cases = {
        {"empty file", "", {}},
        {"lines", "a\nbb\n", {"a", "bb"}},
        {"no trailing line end", "a\nbb", {"a", "bb"}},
        {"empty lines", "\n\n", {"", ""}},
        {"CRLF and a lone CR", "a\r\nb\rc\r\n\r\n", {"a", "b\rc", ""}},
        {"only one long line", long_ascii, {"xxxxx … (전체 100바이트)"}},
        {"a long line among short ones",
         "first\n" + long_ascii + "\nlast\n",
         {"first", "xxxxx … (전체 100바이트)", "last"}},
        {"never cuts a character", hangul_line + "\n", {"가나다라마 … (전체 18바이트)"}},
        {"invalid UTF-8",
         "\xff\xfe\x80\xe0\x80 ok\n\xed\xa0\x80\n",
         {"\xff\xfe\x80\xe0\x80 … (전체 8바이트)", "\xed\xa0\x80"}},
        {"characters across chunk edges", "0123456789abcdef가\n한\n", {"01234 … (전체 19바이트)", "한"}},
    };
    const std::size_t kChunkSizes[] = {2, 3, 7, 16, 4096};
    test::TempDir dir;
    const std::string path = dir.path() + "/sorvane.log";
    for (const Case& c : cases) {
        test::write_text(path, c.content);
        for (const std::size_t chunk_bytes : kChunkSizes) {
            SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk_bytes));
            LogTailReader reader(path, {chunk_bytes, 5});
            ASSERT_FALSE(reader.missing());
            ASSERT_EQ(reader.error(), "");
            const auto lines = all_lines(reader);
            std::vector<std::string> shown;
            std::uint64_t next = 0;
            for (const LogTailLine& line : lines) {
                shown.push_back(line.text);
                // Lines follow each other with nothing left out.
                EXPECT_EQ(line.offset, next);
                const std::string original = c.content.substr(line.offset, line.size);
                std::string error;
                EXPECT_EQ(reader.read_line(line.offset, &error), original) << error;
                EXPECT_EQ(line.shortened, line.text != original);
                next = line.offset + line.size;
                if (line.ended) {
                    next += c.content.compare(next, 2, "\r\n") == 0 ? 2 : 1;
                }
            }
            EXPECT_EQ(next, c.content.size());
            EXPECT_EQ(shown, c.shown);
            EXPECT_TRUE(reader.at_start());
        }
    }
}

TEST(LogTailReader, MissingUnreadableAndShrinkingFiles) {
    test::TempDir dir;
    const std::string path = dir.path() + "/sorvane.log";
    EXPECT_TRUE(LogTailReader(path).missing());

    ::mkdir(path.c_str(), 0700);
    LogTailReader folder(path);
    EXPECT_FALSE(folder.missing());
    EXPECT_EQ(folder.error(), "[Errno 21] Is a directory: '" + path + "'");
    std::string error;
    EXPECT_FALSE(folder.read_previous(&error));
    ::rmdir(path.c_str());

    // A FIFO is refused at once instead of waiting for a writer.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_NE(LogTailReader(path).error(), "");
    ::unlink(path.c_str());

    // Cut short in place after it was opened: an error, never lines that are not there.
    test::write_text(path, std::string(1000, 'a') + "\n" + std::string(1000, 'b') + "\n");
    LogTailReader reader(path, {512, 5});
    ASSERT_TRUE(::truncate(path.c_str(), 100) == 0);
    EXPECT_FALSE(reader.read_previous(&error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(reader.read_line(1001, &error));
}

} // namespace
} // namespace sorvane
