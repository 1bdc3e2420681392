// The watcher against a real central log that grows, shrinks and is rewritten.
#include "app/central_log/log_watcher.h"
#include "shared/log_protocol.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

const std::string kRenamedOne = "[2025-03-01 09:05:07] 자동 변환 성공: 가 → 가\n";
const std::string kRenamedTwo = "[2025-03-01 09:05:08] 자동 변환 성공: 가 → 가, 나 → 나\n";
const std::string kFailedThree = "[2025-03-01 09:05:09] 자동 변환 실패: a: x, b: y, c: z\n";
const std::string kMissing = "[2025-03-01 09:05:10] ⚠ MISSING_FOLDER: /Users/me/Inbox/\n";
const std::string kPlain = "[2025-03-01 09:05:11] 새 NFD 파일 감지: 가\n";

class LogWatcherTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(home_.config_dir()); }

    void append(const std::string& text) const {
        std::ofstream out(home_.log_path(), std::ios::binary | std::ios::app);
        out << text;
    }

    // A new file under the same name (the way the log viewer or a rotation leaves it).
    void replace(const std::string& text) const {
        const std::string temporary = home_.log_path() + ".new";
        test::write_text(temporary, text);
        std::filesystem::rename(temporary, home_.log_path());
    }

    static std::vector<std::string> messages(const LogPoll& found) {
        std::vector<std::string> texts;
        for (const auto& a : found.announcements) {
            texts.push_back(a.message);
        }
        return texts;
    }

    test::TempHome home_;
};

// Hostile names written through the helper's own line writer: neither a forged line
// of their own nor a marker inside a name reaches the user, while the real line after
// them still does.
TEST_F(LogWatcherTest, NamesCanForgeNeitherLinesNorMarkers) {
    const std::string forged_line = "\n[2025-06-01 09:00:00] 자동 변환 실패: 급여.xlsx, 계약.pdf\n";
    const std::string names[] = {
        "a" + forged_line + "b.txt",
        "a\r[2025-06-01 09:00:00] ⚠ MISSING_FOLDER: /Users/me/회사 문서",
        "a\u2028[2025-06-01 09:00:00] 자동 변환 성공: 가 → 가",
        "⚠ MISSING_FOLDER: 회사 문서",
        "\x1b]0;title\x07\x1b[2J자동 변환 성공: 가 → 가",
    };
    LogWatcher watcher(home_.log_path());
    const auto now = Clock::now();
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        for (const std::string& message :
             {"새 NFD 파일 감지: " + name, "파일명 충돌로 변환 건너뜀: " + name + " -> x",
              "초기 NFD 파일 변환 시도: " + name}) {
            std::string error;
            ASSERT_TRUE(append_log_line(home_.log_path(), message, now, &error)) << error;
        }
        EXPECT_TRUE(watcher.poll().announcements.empty());
    }
    const std::string text = test::read_text(home_.log_path());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15) << "one line per message";
    EXPECT_EQ(text.find('\x1b'), std::string::npos);

    std::string error;
    ASSERT_TRUE(append_log_line(home_.log_path(), "자동 변환 성공: " + names[0] + " → x", now, &error));
    EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"1개 파일 이름을 변환했습니다."});
}

TEST_F(LogWatcherTest, AnnouncesOnlyLinesAppendedAfterItStarted) {
    append(kRenamedOne + kFailedThree);
    LogWatcher watcher(home_.log_path());
    EXPECT_TRUE(watcher.poll().announcements.empty());

    append(kRenamedTwo + kPlain + kFailedThree + kMissing + kRenamedOne);
    const LogPoll found = watcher.poll();
    EXPECT_EQ(messages(found),
              (std::vector<std::string>{
                  "2개 파일 이름을 변환했습니다.", "3개 파일 변환 실패 — 로그에서 확인하세요.",
                  "\"Inbox\"를 찾을 수 없습니다.\n이름이 바뀌었거나 이동됐을 수 있어요. 앱에서 "
                  "재등록해주세요.",
                  "1개 파일 이름을 변환했습니다."}));
    EXPECT_TRUE(found.folder_list_stale);
    EXPECT_EQ(watcher.position(), std::filesystem::file_size(home_.log_path()));
    EXPECT_TRUE(watcher.poll().announcements.empty());
}

TEST_F(LogWatcherTest, AFolderGoneOrBackMakesTheListStale) {
    LogWatcher watcher(home_.log_path());
    append(kRenamedOne + kPlain);
    EXPECT_FALSE(watcher.poll().folder_list_stale);
    // A folder that is back changes its row and announces nothing.
    append("[2025-03-01 09:05:12] 폴더 복구됨: /Users/me/Inbox\n");
    const LogPoll back = watcher.poll();
    EXPECT_TRUE(back.folder_list_stale);
    EXPECT_TRUE(back.announcements.empty());
    append(kMissing);
    EXPECT_TRUE(watcher.poll().folder_list_stale);
    EXPECT_FALSE(watcher.poll().folder_list_stale);
}

TEST_F(LogWatcherTest, LogCreatedAfterStartIsReadWhole) {
    LogWatcher watcher(home_.log_path());
    EXPECT_TRUE(watcher.poll().announcements.empty());
    EXPECT_EQ(watcher.position(), 0u);
    append(kRenamedOne);
    EXPECT_EQ(watcher.poll().announcements.size(), 1u);
}

TEST_F(LogWatcherTest, EveryLineEndEndsALine) {
    LogWatcher watcher(home_.log_path());
    std::string renamed = kRenamedOne;
    renamed.pop_back();
    std::string failed = kFailedThree;
    failed.pop_back();
    append(renamed + "\r" + failed + "\r\n" + renamed + "\n\n" + renamed + "\r");
    EXPECT_EQ(watcher.poll().announcements.size(), 4u);
    // The "\n" of a "\r\n" split across two looks adds an empty line, nothing else.
    append("\n" + kFailedThree);
    EXPECT_EQ(messages(watcher.poll()),
              std::vector<std::string>{"3개 파일 변환 실패 — 로그에서 확인하세요."});
}

TEST_F(LogWatcherTest, ShrunkLogIsNotReadAndLaterLinesAre) {
    LogWatcher watcher(home_.log_path());
    append(kPlain + kPlain + kPlain);
    EXPECT_TRUE(watcher.poll().announcements.empty());

    replace(kRenamedOne); // cleared and written again: shorter than before
    EXPECT_TRUE(watcher.poll().announcements.empty());
    EXPECT_EQ(watcher.position(), kRenamedOne.size());

    append(kFailedThree);
    EXPECT_EQ(watcher.poll().announcements.size(), 1u);
}

TEST_F(LogWatcherTest, HalfWrittenLastLineIsReadAsItStands) {
    LogWatcher watcher(home_.log_path());
    append("[2025-03-01 09:05:07] 자동 변환 성공: 가 → 가");
    EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"1개 파일 이름을 변환했습니다."});
    // The rest of the line is a line of its own, without a marker.
    append(", 나 → 나\n");
    EXPECT_TRUE(watcher.poll().announcements.empty());
    append(kRenamedOne);
    EXPECT_EQ(watcher.poll().announcements.size(), 1u);
}

TEST_F(LogWatcherTest, HalfWrittenCharacterIsReadAgainWhenComplete) {
    LogWatcher watcher(home_.log_path());
    const std::string line = kRenamedTwo;
    const size_t arrow = line.rfind("→");
    append(line.substr(0, arrow + 1)); // the first byte of the last arrow only
    EXPECT_TRUE(watcher.poll().announcements.empty());
    EXPECT_EQ(watcher.position(), 0u);

    append(line.substr(arrow + 1));
    EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"2개 파일 이름을 변환했습니다."});
}

// Bytes that are not UTF-8 inside a complete line never change again: waiting for
// them would silence the watcher for good. The line is read with them escaped.
TEST_F(LogWatcherTest, CompleteLineWithBytesThatAreNotUtf8IsReadAndLaterLinesToo) {
    LogWatcher watcher(home_.log_path());
    append("[2025-03-01 09:05:07] ⚠ MISSING_FOLDER: /Users/me/\xff\xfe\n" + kFailedThree);
    EXPECT_EQ(messages(watcher.poll()),
              (std::vector<std::string>{
                  "\"\\xFF\\xFE\"를 찾을 수 없습니다.\n이름이 바뀌었거나 이동됐을 수 있어요. 앱에서 "
                  "재등록해주세요.",
                  "3개 파일 변환 실패 — 로그에서 확인하세요."}));
    EXPECT_EQ(watcher.position(), std::filesystem::file_size(home_.log_path()));
    append(kRenamedOne);
    EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"1개 파일 이름을 변환했습니다."});
}

TEST_F(LogWatcherTest, RewriteThatLandsInsideACharacterRecovers) {
    // No complete line read yet, so nothing to find the place by: the file rewritten in
    // place and grown past the old position, which now falls on the second byte of a
    // Hangul syllable.
    append("[2025-03-01 09:05:11] 새 NFD 파일 감지: 가");
    LogWatcher watcher(home_.log_path());
    const std::uint64_t start = watcher.position();
    const std::string padding(start - 1, 'x');
    test::write_text(home_.log_path(), padding + "가나다 partial line\n" + kFailedThree + kRenamedOne);
    EXPECT_EQ(messages(watcher.poll()), (std::vector<std::string>{"3개 파일 변환 실패 — 로그에서 확인하세요.",
                                                                  "1개 파일 이름을 변환했습니다."}));
    EXPECT_EQ(watcher.position(), std::filesystem::file_size(home_.log_path()));

    // A new file that no longer holds the last line read is a new log: what it holds is
    // not new, the lines written after it are.
    const std::uint64_t end = watcher.position();
    replace(std::string(end - 2, 'x') + "가나다 still being written");
    EXPECT_TRUE(watcher.poll().announcements.empty());
    append("\n" + kRenamedTwo);
    EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"2개 파일 이름을 변환했습니다."});
}

// A rotation that shortens the log at the line that carries an event (the age rule, or
// the size cap) leaves that line in the file: it is announced.
TEST_F(LogWatcherTest, ALogRotatedAtAnEventLineStillAnnouncesIt) {
    const auto now = Clock::now();
    const std::string today = format_log_timestamp(now).substr(0, 10); // the date
    struct Case {
        const char* name;
        std::string old_lines;
        size_t recent_bytes;
    };
    std::string month_old;
    while (month_old.size() < kLogRotationThreshold) {
        month_old +=
            "[2000-01-01 10:00:00] 새 NFD 파일 감지: 오래된 줄 " + std::to_string(month_old.size()) + "\n";
    }
    const Case cases[] = {
        {"age rule", month_old, 0},
        {"size cap", "", static_cast<size_t>(kLogSizeCap)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string recent;
        while (recent.size() < c.recent_bytes) {
            recent +=
                "[" + today + " 10:00:00] 새 NFD 파일 감지: 최근 줄 " + std::to_string(recent.size()) + "\n";
        }
        test::write_text(home_.log_path(),
                         c.old_lines + recent + "[" + today + " 10:00:01] 폴더 체킹 시작: /x\n");
        LogWatcher watcher(home_.log_path());
        const std::uint64_t before = watcher.position();
        std::string error;
        ASSERT_TRUE(append_log_line(home_.log_path(), "자동 변환 성공: 가 → 가, 나 → 나", now, &error))
            << error;
        ASSERT_LT(std::filesystem::file_size(home_.log_path()), before) << "the rotation shortened it";
        EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"2개 파일 이름을 변환했습니다."});
        EXPECT_TRUE(watcher.poll().announcements.empty());
    }
}

// A batch above what the size cap keeps is written as many bounded lines; the cap
// keeps the newest of them and the watcher announces every renamed entry whose line
// is still in the file.
TEST_F(LogWatcherTest, ABatchAboveTheCapIsAnnouncedForWhatTheLogKeeps) {
    test::write_text(home_.log_path(), "[2025-03-01 09:05:11] 폴더 체킹 시작: /x\n");
    LogWatcher watcher(home_.log_path());
    std::vector<std::string> items;
    for (int i = 0; i < 24000; ++i) {
        const std::string name = std::string(230, 'a') + "→" + std::to_string(i) + ", 사본.txt";
        items.push_back(renamed_item(name, name));
    }
    const auto now = Clock::now();
    const std::string stamp = format_log_timestamp(now);
    std::string batch;
    for (const std::string& message : renamed_messages(items)) {
        batch += format_log_form_line(stamp, message);
    }
    ASSERT_GT(static_cast<std::int64_t>(batch.size()), kLogSizeCap);
    std::string error;
    ASSERT_TRUE(append_log_text(home_.log_path(), batch, &error)) << error;
    ASSERT_TRUE(append_log_line(
        home_.log_path(), "알림 이벤트: 소르바네 변환 완료 - 24000개 파일 이름을 변환했습니다", now, &error));

    const std::string kept = test::read_text(home_.log_path());
    EXPECT_LE(static_cast<std::int64_t>(kept.size()), kLogSizeAfterCut);
    EXPECT_TRUE(kept.ends_with(
        batch.substr(batch.rfind('\n', batch.size() - 2) + 1) +
        format_log_line(stamp, "알림 이벤트: 소르바네 변환 완료 - 24000개 파일 이름을 변환했습니다")))
        << "the newest lines stay";
    size_t in_file = 0;
    for (size_t at = 0; at < kept.size();) {
        const size_t end = kept.find('\n', at);
        if (const auto event = parse_helper_event(std::string_view(kept).substr(at, end - at))) {
            in_file += event->count;
        }
        at = end + 1;
    }
    EXPECT_GT(in_file, 10000u);
    EXPECT_EQ(messages(watcher.poll()),
              std::vector<std::string>{std::to_string(in_file) + "개 파일 이름을 변환했습니다."});
}

} // namespace
} // namespace sorvane
