// Rotation of the central log: which lines go, when it runs at all, and the file it
// leaves behind.
#include "shared/log_rotation.h"

#include "shared/log_writer.h"
#include "tests/shared/log_test_support.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

const std::string kOld = "[2000-01-01 10:00:00] old";
const std::string kKeep = "[2025-03-01 10:00:00] keep";
constexpr const char* kCutoff = "2025-03-01";

struct DropCase {
    const char* name;
    std::string text;
    std::string kept;
};

// Every line boundary that Unicode text processing knows ends a line; other control
// characters do not.
TEST(DropOldLogLines, EveryLineBoundaryEndsALine) {
    const std::pair<const char*, std::string> boundaries[] = {
        {"LF", "\n"},   {"CR", "\r"},   {"CR LF", "\r\n"}, {"VT", "\v"},     {"FF", "\f"},     {"FS", "\x1c"},
        {"GS", "\x1d"}, {"RS", "\x1e"}, {"NEL", "\u0085"}, {"LS", "\u2028"}, {"PS", "\u2029"},
    };
    for (const auto& [name, b] : boundaries) {
        SCOPED_TRACE(name);
        // A kept line keeps its terminator, a dropped line loses it, and the text after
        // a dropped line is a line of its own.
        EXPECT_EQ(drop_old_log_lines(kKeep + b + kOld + b + "tail" + b + kOld, kCutoff),
                  kKeep + b + "tail" + b);
    }
    const DropCase others[] = {
        {"CR LF is one boundary", kOld + "\r\n" + "tail", "tail"},
        {"LF CR is two", kOld + "\n\r" + "tail", "\rtail"},
        {"tab", kOld + "\t" + "tail\n" + kKeep, kKeep},
        {"unit separator", kOld + "\x1f" + "tail\n" + kKeep, kKeep},
        {"U+0084", kOld + "\u0084" + "tail\n" + kKeep, kKeep},
        {"U+2027", kOld + "\u2027" + "tail\n" + kKeep, kKeep},
    };
    for (const auto& c : others) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drop_old_log_lines(c.text, kCutoff), c.kept);
    }
}

TEST(DropOldLogLines, OnlyTimeStampedLinesBeforeTheCutOffDayGo) {
    const DropCase cases[] = {
        {"day before the cut-off", "[2025-02-28 23:59:59] a\n", ""},
        {"the cut-off day", "[2025-03-01 00:00:00] a\n", "[2025-03-01 00:00:00] a\n"},
        {"later", "[2025-03-02 00:00:00] a\n", "[2025-03-02 00:00:00] a\n"},
        {"application diagnostics", "[notify] 알림 표시\n", "[notify] 알림 표시\n"},
        {"no bracket", "2000-01-01 old\n", "2000-01-01 old\n"},
        {"indented", " [2000-01-01 10:00:00] a\n", " [2000-01-01 10:00:00] a\n"},
        {"event block", "\n=== 수동 변환 이벤트 ===\n시간: 2000-01-01 10:00:00\n",
         "\n=== 수동 변환 이벤트 ===\n시간: 2000-01-01 10:00:00\n"},
        // Longer than 11 characters, the terminator counted, characters not bytes.
        {"11 characters at the end", "[2000-01-01", "[2000-01-01"},
        {"12 with the terminator", "[2000-01-01\n", ""},
        {"11 with the terminator", "[2000-01-0\n", "[2000-01-0\n"},
        {"11 characters in 12 bytes", "[2000-01-0\u00e9", "[2000-01-0\u00e9"},
        {"12 characters", "[2000-01-0\u00e9\n", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drop_old_log_lines(c.text, kCutoff), c.kept);
    }
}

TEST(DropOldLogLines, TextThatIsNotUtf8IsRefused) {
    for (const std::string bad : {"\xff", "ok\n\xc0\xaf", "\xed\xa0\x80", "[2000-01-01 10:00:00] \xe2\x80"}) {
        EXPECT_EQ(drop_old_log_lines(kOld + "\n" + bad + "\n", kCutoff), std::nullopt);
    }
}

// A log beyond what the decoder indexes (2 GiB) is left as it is, not cut to the
// part the index reaches. The text is untouched memory: it costs no real memory.
TEST(DropOldLogLines, TextBeyondTwoGibibytesIsLeftAlone) {
    for (const size_t size : {(size_t{1} << 31) + 5, (size_t{1} << 32) + 5}) {
        void* zeros = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        ASSERT_NE(zeros, MAP_FAILED);
        EXPECT_EQ(drop_old_log_lines(std::string_view(static_cast<const char*>(zeros), size), kCutoff),
                  std::nullopt);
        ::munmap(zeros, size);
    }
}

TEST(LogCutoffDate, IsTheLocalDateSevenCalendarDaysEarlier) {
    EXPECT_EQ(log_cutoff_date(local_time(2025, 3, 10, 12)), "2025-03-03");
    EXPECT_EQ(log_cutoff_date(local_time(2025, 1, 3, 0, 0, 1)), "2024-12-27");
    EXPECT_EQ(log_cutoff_date(local_time(2024, 3, 7, 23, 59, 59)), "2024-02-29");
}

// Just after a change to summer time, 7 x 24 hours back is still the evening of the
// day before the seventh; the cut-off is a calendar date all the same.
TEST(LogCutoffDate, CountsCalendarDaysAcrossAClockChange) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    const std::string cutoff = log_cutoff_date(local_time(2025, 4, 2, 0, 30));
    if (previous) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    EXPECT_EQ(cutoff, "2025-03-26");
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = dir_.path() + "/sorvane.log"; }
    // One helper line at `now_`: rotation first, then the append.
    void append(const std::string& message) {
        std::string error;
        ASSERT_TRUE(append_log_line(path_, message, now_, &error)) << error;
    }
    std::string new_line(const std::string& message) const {
        return format_log_line(format_log_timestamp(now_), message);
    }

    TempDir dir_;
    std::string path_;
    const Clock::time_point now_ = local_time(2025, 3, 10, 12);
    const std::string month_old_ = "2025-02-08";
};

TEST_F(LogFileTest, NothingIsRemovedBelowTheThresholdAndAllOldLinesAtIt) {
    const std::string below = fill_to_size("", kLogRotationThreshold - 1, month_old_);
    write_text(path_, below);
    append("다음 줄");
    EXPECT_EQ(read_text(path_), below + new_line("다음 줄"));

    write_text(path_, fill_to_size("", kLogRotationThreshold, month_old_));
    append("다음 줄");
    EXPECT_EQ(read_text(path_), new_line("다음 줄"));
}

TEST_F(LogFileTest, TheCutOffDayStaysAndTheDayBeforeGoes) {
    const std::string seven = dated_line("2025-03-03", "7일 전");
    const std::string today = dated_line("2025-03-10", "오늘");
    write_text(path_, fill_to_size(dated_line("2025-03-02", "8일 전") + seven + today, kLogRotationThreshold,
                                   month_old_));
    append("새 줄");
    EXPECT_EQ(read_text(path_), seven + today + new_line("새 줄"));
}

TEST_F(LogFileTest, EventBlocksAndContinuationLinesAreNeverRemoved) {
    const std::string block = event_block_text({"가"}, {"나"}, "/Users/a/문서", "2000-01-01 10:00:00");
    const std::string split_name = dated_line("2000-01-01", "새 NFD 파일 감지: 줄") + "바꿈.txt\n";
    write_text(path_, fill_to_size(block + split_name, kLogRotationThreshold, month_old_));
    append("새 줄");
    EXPECT_EQ(read_text(path_), block + "바꿈.txt\n" + new_line("새 줄"));
}

TEST_F(LogFileTest, AFileThatIsNotUtf8IsLeftAlone) {
    const std::string content =
        fill_to_size(dated_line("2000-01-01", "bad \xff name"), kLogRotationThreshold + 100, month_old_);
    write_text(path_, content);
    rotate_log_if_needed(path_, now_);
    EXPECT_EQ(read_text(path_), content);
    append("그래도 기록");
    EXPECT_EQ(read_text(path_), content + new_line("그래도 기록"));
}

// The rewritten log replaces the old one with a rename, keeping its permissions. (A log
// that is a symbolic link is never rotated nor written: see the configuration folder's
// planted-link table.)
TEST_F(LogFileTest, RotationKeepsTheLogsPermissions) {
    write_text(path_, fill_to_size(dated_line("2025-03-09", "어제"), kLogRotationThreshold, month_old_));
    ::chmod(path_.c_str(), 0640);
    rotate_log_if_needed(path_, now_);
    struct stat after {};
    ASSERT_EQ(::stat(path_.c_str(), &after), 0);
    EXPECT_EQ(read_text(path_), dated_line("2025-03-09", "어제"));
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    EXPECT_FALSE(entry_exists(path_ + ".rotating"));
}

// Lines within the retention that still make the log too large: the oldest go, whole
// lines at a time, down to the size the cap cuts to; the next lines only append.
TEST_F(LogFileTest, ALogAboveTheSizeCapLosesItsOldestLines) {
    const std::string first = dated_line("2025-03-09", "가장 오래된 줄");
    const std::string recent = fill_to_size(first, kLogSizeCap + 1, "2025-03-09");
    write_text(path_, recent);
    append("새 줄");
    const std::string after = read_text(path_);
    EXPECT_LE(static_cast<std::int64_t>(after.size()), kLogSizeAfterCut + 100);
    EXPECT_GT(static_cast<std::int64_t>(after.size()), kLogSizeAfterCut - 300);
    // The cut says so in its first line; what follows is the newest lines, whole.
    const size_t notice_end = after.find('\n') + 1;
    EXPECT_TRUE(is_size_cut_line(after.substr(0, notice_end - 1))) << after.substr(0, notice_end);
    EXPECT_EQ(after.compare(notice_end, 22, "[2025-03-09 10:00:00] "), 0) << "cut at a line end";
    const size_t kept = after.size() - notice_end - new_line("새 줄").size();
    EXPECT_EQ(after.substr(notice_end), recent.substr(recent.size() - kept) + new_line("새 줄"));

    append("그 다음 줄");
    EXPECT_EQ(read_text(path_), after + new_line("그 다음 줄"));
}

// The optimisation that looks only at new lines of a file found clean must not let a
// log grow past the cap: once it passes it, the file is cut all the same.
TEST_F(LogFileTest, ALogFoundCleanIsStillCutOnceItPassesTheCap) {
    const std::string almost = fill_to_size("", kLogSizeCap - 50, "2025-03-09");
    write_text(path_, almost);
    append("아직 한도 아래"); // found clean, remembered
    ASSERT_EQ(read_text(path_), almost + new_line("아직 한도 아래"));
    for (int i = 0; i < 3; ++i) {
        append("한도를 넘는 줄 " + std::to_string(i));
    }
    const std::string after = read_text(path_);
    EXPECT_LE(static_cast<std::int64_t>(after.size()), kLogSizeAfterCut + 300);
    EXPECT_NE(after.find(new_line("한도를 넘는 줄 2")), std::string::npos);
}

// What a user did by hand is kept over what the helper said: at the cap the helper's
// lines go, the event blocks written before them stay.
TEST_F(LogFileTest, ALogAtItsCapKeepsAnEventBlockWrittenBeforeIt) {
    const std::string block =
        event_block_text({"가.txt → 가.txt"}, {}, "/Users/a/문서", "2025-03-09 09:00:00");
    const std::string text =
        fill_to_size(dated_line("2025-03-09", "첫 줄") + block, kLogSizeCap + 1, "2025-03-09");
    write_text(path_, text);
    append("새 줄");
    const std::string after = read_text(path_);
    EXPECT_LE(static_cast<std::int64_t>(after.size()), kLogSizeAfterCut);
    EXPECT_EQ(after.find(dated_line("2025-03-09", "첫 줄")), std::string::npos);
    const size_t notice_end = after.find('\n') + 1;
    auto lines = [](const std::string& t) {
        return static_cast<size_t>(std::count(t.begin(), t.end(), '\n'));
    };
    EXPECT_EQ(after.substr(0, notice_end), new_line(size_cut_message(lines(text) - lines(after) + 2, 0)));
    EXPECT_EQ(after.compare(notice_end, block.size(), block), 0) << "the block stays where it was";
    EXPECT_TRUE(after.ends_with(text.substr(text.size() - 1000) + new_line("새 줄")));
}

// Blocks that alone are more than the cut keeps: the oldest blocks go, the newest stay,
// and so do the newest lines of the helper.
TEST(CutLogToSize, EventBlocksGoOnlyWhenTheyAloneAreTooLarge) {
    auto block = [](int i) {
        return event_block_text({std::string(300, 'a') + std::to_string(i)}, {}, "/x", "2025-03-09 09:00:00");
    };
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += block(i) + dated_line("2025-03-09", "도우미 줄 " + std::to_string(i));
    }
    const std::string stamp = "2025-03-10 12:00:00";
    const size_t block_size = block(10).size();
    const size_t line_size = dated_line("2025-03-09", "도우미 줄 10").size();
    // Room for the notice, 10 blocks and the 40 lines.
    const size_t bound =
        format_log_line(stamp, size_cut_message(0, 0)).size() + 5 + 10 * block_size + 40 * line_size + 40;
    const std::string cut = cut_log_to_size(text, bound, stamp);
    EXPECT_LE(cut.size(), bound);
    EXPECT_EQ(cut.find(block(29)), std::string::npos);
    EXPECT_NE(cut.find(block(30)), std::string::npos);
    EXPECT_NE(cut.find(block(39)), std::string::npos);
    EXPECT_NE(cut.find(dated_line("2025-03-09", "도우미 줄 0")), std::string::npos) << "newest lines stay";
    EXPECT_TRUE(cut.starts_with(format_log_line(stamp, size_cut_message(0, 30))));
    // Within the bound nothing changes.
    EXPECT_EQ(cut_log_to_size(text, text.size(), stamp), text);
}

TEST(NewestLinesWithin, CutsAtLineEndsOnly) {
    EXPECT_EQ(newest_lines_within("a\nbb\nccc\n", 100), "a\nbb\nccc\n");
    EXPECT_EQ(newest_lines_within("a\nbb\nccc\n", 7), "bb\nccc\n");
    EXPECT_EQ(newest_lines_within("a\nbb\nccc\n", 6), "ccc\n");
    EXPECT_EQ(newest_lines_within("a\nbb\nccc\n", 3), "");
    EXPECT_EQ(newest_lines_within("one long line without an end", 5), "");
}

TEST_F(LogFileTest, ALogFoundCleanStillLosesLinesThatExpireLater) {
    // Above the threshold but nothing old: the next lines only look at what is new.
    const std::string recent = fill_to_size("", kLogRotationThreshold + 10, "2025-03-09");
    write_text(path_, recent);
    append("첫 줄");
    ASSERT_EQ(read_text(path_), recent + new_line("첫 줄"));

    // An expired line that arrives after the clean look is still removed.
    std::string error;
    ASSERT_TRUE(append_log_text(path_, dated_line("2025-01-01", "늦게 온 옛 줄"), &error));
    append("둘째 줄");
    EXPECT_EQ(read_text(path_), recent + new_line("첫 줄") + new_line("둘째 줄"));

    // The same file rewritten in place (not grown) is looked at whole again.
    const std::string rewritten =
        fill_to_size(dated_line("2025-01-02", "옛 줄"), kLogRotationThreshold + 400, "2025-03-09");
    write_text(path_, rewritten);
    append("셋째 줄");
    EXPECT_EQ(read_text(path_),
              rewritten.substr(dated_line("2025-01-02", "옛 줄").size()) + new_line("셋째 줄"));
}

TEST_F(LogFileTest, ADeletedLogIsCreatedAgainWithOnlyTheNextLine) {
    write_text(path_, dated_line("2025-03-10", "이전"));
    ::unlink(path_.c_str());
    rotate_log_if_needed(path_, now_);
    EXPECT_FALSE(entry_exists(path_));
    append("자동 체킹 중지");
    EXPECT_EQ(read_text(path_), new_line("자동 체킹 중지"));
}

TEST_F(LogFileTest, AnAppendThatCannotBeWrittenReportsWhy) {
    const std::string missing = dir_.path() + "/no folder/sorvane.log";
    std::string error;
    EXPECT_FALSE(append_log_line(missing, "줄", now_, &error));
    EXPECT_EQ(error, "[Errno 2] No such file or directory: '" + missing + "'");
}

TEST(CentralLogPath, IsTheLogInTheConfigurationFolder) {
    EXPECT_EQ(central_log_path_for("/home/u"), "/home/u/Library/Application Support/Sorvane/sorvane.log");
}

} // namespace
} // namespace sorvane::test
