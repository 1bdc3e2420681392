// The watcher against a real central log that grows, shrinks and is rewritten.
#include "app/logic/log_watcher.h"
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
    append(renamed + "\r" + renamed + "\r\n" + renamed + "\n\n" + renamed + "\r");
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
    append(kPlain);
    LogWatcher watcher(home_.log_path());
    const std::uint64_t start = watcher.position();

    // Rewritten and grown past the old position, which now falls on the second byte of
    // a Hangul syllable.
    const std::string padding(start - 1, 'x');
    replace(padding + "가나다 partial line\n" + kFailedThree + kRenamedOne);
    EXPECT_EQ(messages(watcher.poll()), (std::vector<std::string>{"3개 파일 변환 실패 — 로그에서 확인하세요.",
                                                                  "1개 파일 이름을 변환했습니다."}));
    EXPECT_EQ(watcher.position(), std::filesystem::file_size(home_.log_path()));

    // The same with no line end yet: the fragment is passed over, the next line is read.
    const std::uint64_t end = watcher.position();
    replace(std::string(end - 2, 'x') + "가나다 still being written");
    EXPECT_TRUE(watcher.poll().announcements.empty());
    append("\n" + kRenamedTwo);
    EXPECT_EQ(messages(watcher.poll()), std::vector<std::string>{"2개 파일 이름을 변환했습니다."});
}

} // namespace
} // namespace sorvane
