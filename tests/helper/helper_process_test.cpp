// Sorvane-Helper as a real process in a temporary HOME against real folders.
#include "shared/config_manager.h"
#include "shared/paths.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane {
namespace {

using namespace std::chrono_literals;
using test::entry_exists;
using test::nfc;
using test::nfd;
using test::set_age;
using test::write_text;

class HelperProcess : public ::testing::Test {
protected:
    void SetUp() override {
        watched_ = home_.make_dir("Watched");
        config_ = std::make_unique<ConfigManager>(home_.path());
    }

    // The tests call this before start(), so the folder is in the configuration the helper reads
    // when it begins. A failed assertion ends this method, not the calling test.
    void watch(const std::string& folder) { ASSERT_TRUE(config_->add_checked_folder(folder)); }

    // `enforce_permissions`: run as a user without the rights to override permission
    // bits, so that refused access holds although the tests may run as root.
    void start(bool enforce_permissions = false) {
        std::vector<std::string> argv;
        // Root ignores permission bits through two capabilities; any other user is bound by the
        // bits already and needs no wrapper.
        if (enforce_permissions && ::geteuid() == 0) {
            // A program started by root regains capabilities from the inheritable and the bounding
            // set, so both are stripped before the helper is run. The final "--" ends setpriv's
            // own options.
            argv = {"/usr/bin/setpriv", "--inh-caps=-dac_override,-dac_read_search",
                    "--bounding-set=-dac_override,-dac_read_search", "--"};
        }
        argv.push_back(test::built_program("Sorvane-Helper"));
        helper_ = std::make_unique<test::BackgroundProcess>(
            argv, test::ProcessOptions{{"HOME=" + home_.path()}, home_.path(), "", 30s});
    }

    std::vector<std::string> messages() const {
        return test::log_messages(test::read_text(home_.log_path()));
    }

    // Counts lines equal to the whole message, reading the log again at each call. The number
    // covers everything since the log was last removed, earlier helper runs in the same test
    // included.
    size_t count(const std::string& message) const {
        auto all = messages();
        return static_cast<size_t>(std::count(all.begin(), all.end(), message));
    }

    // A line already in the log satisfies this at once, so tests that start the helper repeatedly
    // remove the log between runs.
    bool wait_for(const std::string& message, std::chrono::milliseconds timeout = 15s) const {
        return test::wait_until([&] { return count(message) > 0; }, timeout);
    }

    // The folder thread has started and its initial pass over the (empty) folder is over,
    // so what the test writes next is seen by a poll, not by the initial pass.
    bool wait_until_polling() const {
        if (!wait_for("폴더 체킹 시작: " + watched_)) {
            return false;
        }
        // The start line is logged before the initial pass, so seeing it is not enough; the pause
        // gives the pass time to end.
        std::this_thread::sleep_for(1500ms);
        return true;
    }

    // Polls more often than the default, so that a few seconds hold many polls.
    void set_check_interval(double seconds) {
        ASSERT_TRUE(config_->update_config([&](Json& root) { root[config_key::kCheckInterval] = seconds; }));
    }

    size_t count_starting(const std::string& prefix) const {
        auto all = messages();
        return static_cast<size_t>(std::count_if(
            all.begin(), all.end(), [&](const std::string& m) { return m.starts_with(prefix); }));
    }

    // For lines whose ending varies or does not matter, mostly to show that no line of a kind was
    // logged.
    bool any_message_starts_with(const std::string& prefix) const {
        for (const auto& m : messages()) {
            if (m.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    }

    // Declared first and so destroyed last: the folder outlives the configuration and the process
    // object that use it.
    test::TempHome home_;
    std::string watched_;
    std::unique_ptr<ConfigManager> config_;
    std::unique_ptr<test::BackgroundProcess> helper_;
};

TEST_F(HelperProcess, InitialPassConvertsOldNamesAndLeavesRecentOnesToAPoll) {
    const std::string old_name = nfd("오래된 문서.txt");
    const std::string recent_name = nfd("방금 쓴 파일.txt");
    write_text(watched_ + "/" + old_name, "old");
    // Sixty seconds puts this file past the 5.0 s minimum, while the one written next stays below
    // it. One pass thus shows both results.
    set_age(watched_ + "/" + old_name, 60);
    write_text(watched_ + "/" + recent_name, "new");
    watch(watched_);
    start();

    ASSERT_TRUE(wait_for("자동 변환 성공: " + old_name + " → " + nfc(old_name)));
    EXPECT_TRUE(entry_exists(watched_ + "/" + nfc(old_name)));
    EXPECT_EQ(count("초기 변환 실패: " + recent_name + " (최근 수정된 파일 (다음 주기에 재시도, 5.0s 이내))"),
              1u);
    // The summary counts the entry that was too young as a failure: one converted, one failed.
    EXPECT_EQ(count("알림 이벤트: 초기 NFC 변환 - 초기 스캔에서 1개 파일이 NFC 변환되었습니다. (1개 실패)"),
              1u);

    // The recent file is converted by a poll; it was in the stored state, so it is not "new".
    ASSERT_TRUE(wait_for("자동 변환 성공: " + recent_name + " → " + nfc(recent_name)));
    EXPECT_EQ(count("새 NFD 파일 감지: " + recent_name), 0u);
    // Being too young is reported by the initial pass alone; the later polls must not turn it into
    // a failure of their own.
    EXPECT_FALSE(any_message_starts_with("자동 변환 실패:"));

    auto all = messages();
    // Guards the four index accesses below. They fix the order of the startup lines, with the
    // first attempt coming after the folder's start line.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], "Sorvane Helper 프로세스 시작");
    EXPECT_EQ(all[1], "자동 체킹 시작 - 1개 폴더");
    EXPECT_EQ(all[2], "폴더 체킹 시작: " + watched_);
    EXPECT_EQ(all[3], "초기 NFD 파일 변환 시도: " + old_name);
}

TEST_F(HelperProcess, NewFileWaitsForStabilityThenIsRenamed) {
    watch(watched_);
    start();
    ASSERT_TRUE(wait_until_polling());
    const std::string name = nfd("한글 문서.txt");
    write_text(watched_ + "/" + name, "contents");

    ASSERT_TRUE(wait_for("자동 변환 성공: " + name + " → " + nfc(name)));
    EXPECT_EQ(test::read_text(watched_ + "/" + nfc(name)), "contents");
    EXPECT_FALSE(entry_exists(watched_ + "/" + name));

    auto all = messages();
    // Gives all.size() for a line that is not there, so a missing line sorts behind every real one
    // and fails the comparisons that expect it earlier.
    auto at = [&](const std::string& m) { return std::find(all.begin(), all.end(), m) - all.begin(); };
    const auto detected = at("새 NFD 파일 감지: " + name);
    // A poll's first look has nothing to compare the file with, so it is put off to the next one.
    const auto waiting = at("대기 중 (쓰기 중인 파일): " + name + " — 다음 주기에 재시도");
    const auto success = at("자동 변환 성공: " + name + " → " + nfc(name));
    const auto event = at("알림 이벤트: 소르바네 변환 완료 - 1개 파일 이름을 변환했습니다");
    EXPECT_LT(detected, waiting);
    EXPECT_LT(waiting, success);
    // The notification belongs directly after the success line, with nothing logged between them.
    EXPECT_EQ(event, success + 1);
}

TEST_F(HelperProcess, GrowingFileIsNeverRenamedNorReportedAsFailed) {
    watch(watched_);
    start();
    ASSERT_TRUE(wait_until_polling());
    const std::string name = nfd("자라는 파일.bin");
    const std::string path = watched_ + "/" + name;
    std::string content;
    for (int i = 0; i < 8; ++i) {
        // The size goes 1000, 2000, up to 8000 bytes, one step a second, so polls keep finding a
        // different size from the one before.
        content += std::string(1000, 'x');
        write_text(path, content);
        set_age(path, 3); // old enough, but its size keeps changing
        std::this_thread::sleep_for(1s);
    }
    EXPECT_TRUE(entry_exists(path));
    EXPECT_FALSE(any_message_starts_with("자동 변환 성공:"));
    EXPECT_FALSE(any_message_starts_with("자동 변환 실패:"));
    // A changed size makes the file count as found again, so both lines repeat. The number of
    // polls during the loop is not fixed, hence "at least 2".
    EXPECT_GE(count("새 NFD 파일 감지: " + name), 2u);
    EXPECT_GE(count("대기 중 (쓰기 중인 파일): " + name + " — 다음 주기에 재시도"), 2u);

    // Once it stops growing it is converted.
    ASSERT_TRUE(wait_for("자동 변환 성공: " + name + " → " + nfc(name)));
}

TEST_F(HelperProcess, NameClashKeepsBothFilesAndIsReportedOnce) {
    set_check_interval(0.25);
    watch(watched_);
    start();
    ASSERT_TRUE(wait_until_polling());
    // The second name holds the words of the still-writing reason: a clash all the same.
    for (const std::string& name : {nfd("보고서.txt"), nfd("쓰기 중 메모.txt")}) {
        write_text(watched_ + "/" + nfc(name), "composed");
        write_text(watched_ + "/" + name, "decomposed");

        const std::string clash = "파일명 충돌로 변환 건너뜀: " + name + " -> " + nfc(name);
        const std::string summary =
            "자동 변환 실패: " + name + ": 변환 대상 이름이 이미 존재함 (" + nfc(name) + ")";
        ASSERT_TRUE(wait_for(summary)) << name;
        std::this_thread::sleep_for(2s); // eight more polls: the clash lasts, nothing changed
        EXPECT_EQ(count(clash), 1u) << name;
        EXPECT_EQ(count(summary), 1u);
        EXPECT_EQ(count("알림 이벤트: 소르바네 변환 실패 - 1개 실패 / 예: " + name +
                        ": 변환 대상 이름이 이미 존재함 (" + nfc(name) + ")"),
                  1u);
        EXPECT_EQ(test::read_text(watched_ + "/" + nfc(name)), "composed");
        EXPECT_EQ(test::read_text(watched_ + "/" + name), "decomposed");
    }
}

// A lasting clash costs one line, not one per poll; a change to the target (or the
// entry) is said once more, and so is a clash that went away and came back.
TEST_F(HelperProcess, ALastingClashIsSaidOnceAndAgainOnlyWhenSomethingChanged) {
    set_check_interval(0.25);
    watch(watched_);
    start();
    ASSERT_TRUE(wait_until_polling());
    const std::string name = nfd("두 번 복사한 사진.jpg");
    const std::string target = watched_ + "/" + nfc(name);
    write_text(target, "first copy");
    write_text(watched_ + "/" + name, "second copy");
    const std::string clash = "파일명 충돌로 변환 건너뜀: " + name + " -> " + nfc(name);
    ASSERT_TRUE(wait_for(clash));
    std::this_thread::sleep_for(10s); // forty polls
    EXPECT_EQ(count(clash), 1u);

    test::set_age(target, 30); // the target touched
    ASSERT_TRUE(test::wait_until([&] { return count(clash) == 2; }, 5s));
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(count(clash), 2u);

    // Gone for a while, then back: said again.
    const std::string away = home_.path() + "/" + name;
    std::filesystem::rename(watched_ + "/" + name, away);
    std::this_thread::sleep_for(1s);
    std::filesystem::rename(away, watched_ + "/" + name);
    ASSERT_TRUE(test::wait_until([&] { return count(clash) == 3; }, 10s));
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(count(clash), 3u);
    EXPECT_EQ(count("자동 변환 실패: " + name + ": 변환 대상 이름이 이미 존재함 (" + nfc(name) + ")"), 2u)
        << "one summary when new, one when it came back";
    EXPECT_EQ(test::read_text(target), "first copy");
}

// A folder whose entries cannot be renamed: one failure line while that lasts. The
// folder is made immutable where the file system allows it, else mounted read-only.
TEST_F(HelperProcess, ARenameTheSystemRefusesIsSaidOnce) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a folder immutable or mounting it read-only needs root";
    }
    const std::string locked = watched_ + "/locked";
    std::filesystem::create_directories(locked);
    const std::string name = nfd("바꿀 수 없는 이름.txt");
    write_text(locked + "/" + name, "x");
    set_age(locked + "/" + name, 60);
    set_age(locked, 60);
    std::function<void()> unlock;
    if (test::run_process({"/usr/bin/chattr", "+i", locked}).exit_code == 0) {
        unlock = [locked] { test::run_process({"/usr/bin/chattr", "-i", locked}); };
    } else if (test::run_process({"/bin/mount", "--bind", "-o", "ro", locked, locked}).exit_code == 0) {
        unlock = [locked] { test::run_process({"/bin/umount", locked}); };
    } else {
        GTEST_SKIP() << "neither chattr +i nor a read-only bind mount works here";
    }
    set_check_interval(0.25);
    watch(watched_);
    start();
    ASSERT_TRUE(wait_for("초기 변환 실패: " + name + " (" + "[Errno 1] Operation not permitted: '" + locked +
                         "/" + name + "' -> '" + locked + "/" + nfc(name) + "')"))
        << test::read_text(home_.log_path());
    std::this_thread::sleep_for(5s); // twenty polls
    EXPECT_EQ(count_starting("파일 변환 실패 " + name + ": "), 1u);
    EXPECT_EQ(count_starting("자동 변환 실패:"), 0u) << "not new at any poll";
    unlock();
    EXPECT_TRUE(wait_for("자동 변환 성공: " + name + " → " + nfc(name))) << "renamed once it can be";
}

TEST_F(HelperProcess, FolderWithNfdContentsIsConvertedWithoutFailures) {
    const std::string folder = nfd("사진 모음");
    const std::string inner = nfd("여름 휴가.jpg");
    const std::string hidden_inner = nfd("숨은 파일.txt");
    std::filesystem::create_directories(watched_ + "/" + folder + "/" + nfd("하위"));
    std::filesystem::create_directories(watched_ + "/" + folder + "/.cache");
    write_text(watched_ + "/" + folder + "/" + inner, "jpg");
    write_text(watched_ + "/" + folder + "/.cache/" + hidden_inner, "x");
    write_text(watched_ + "/" + folder + "/" + nfd("하위") + "/" + nfd("깊은.txt"), "x");
    // Ages are set after everything is written, because creating an entry renews the modification
    // time of the folder that holds it.
    for (const auto& p : {folder + "/" + inner, folder + "/.cache/" + hidden_inner,
                          folder + "/" + nfd("하위") + "/" + nfd("깊은.txt"), folder + "/" + nfd("하위"),
                          folder + "/.cache", folder}) {
        set_age(watched_ + "/" + p, 60);
    }
    watch(watched_);
    start();

    // The expected paths run through the folder's new name, so they can only appear once the
    // folder itself has been renamed.
    const std::string root = watched_ + "/" + nfc(folder);
    ASSERT_TRUE(test::wait_until(
        [&] {
            return entry_exists(root + "/" + nfc(inner)) &&
                   entry_exists(root + "/.cache/" + nfc(hidden_inner)) &&
                   entry_exists(root + "/" + nfc("하위") + "/" + nfc("깊은.txt"));
        },
        15s));
    // Leaves time for more polls. An attempt under a path from before the folder's rename would
    // log one of the failures checked next.
    std::this_thread::sleep_for(2500ms);
    EXPECT_FALSE(any_message_starts_with("초기 변환 실패:"));
    EXPECT_FALSE(any_message_starts_with("자동 변환 실패:"));
    EXPECT_FALSE(any_message_starts_with("파일 변환 실패"));
    // The whole tree went in the initial pass: folder first, then its contents.
    auto all = messages();
    // Takes the first success line, which joins the pairs of one pass with ", ".
    const auto success = std::find_if(all.begin(), all.end(),
                                      [](const std::string& m) { return m.starts_with("자동 변환 성공: "); });
    ASSERT_NE(success, all.end());
    // The trailing ", " matters: it shows that further pairs follow the folder's own in the same
    // line.
    EXPECT_TRUE(success->starts_with("자동 변환 성공: " + folder + " → " + nfc(folder) + ", ")) << *success;
    EXPECT_NE(success->find(hidden_inner + " → "), std::string::npos);
}

TEST_F(HelperProcess, HiddenNamesLockFilesAndBundlesAreLeftAlone) {
    const std::string hidden = "." + nfd("숨김");
    const std::string lock = "~$" + nfd("문서.docx");
    const std::string bundle = nfd("앱") + ".app";
    const std::string in_bundle = nfd("내용.txt");
    write_text(watched_ + "/" + hidden, "");
    write_text(watched_ + "/" + lock, "");
    std::filesystem::create_directories(watched_ + "/" + bundle);
    write_text(watched_ + "/" + bundle + "/" + in_bundle, "");
    // An ordinary name as a marker: once it is converted, the pass has run, and names still
    // unchanged were left alone rather than not reached yet.
    write_text(watched_ + "/" + nfd("표시.txt"), "");
    for (const auto& p : {hidden, lock, bundle + "/" + in_bundle, bundle, nfd("표시.txt")}) {
        set_age(watched_ + "/" + p, 60);
    }
    watch(watched_);
    start();
    // The match is on the whole line. Had another entry been converted in the same pass, its pair
    // would be in the line and this would not match.
    ASSERT_TRUE(wait_for("자동 변환 성공: " + nfd("표시.txt") + " → " + nfc("표시.txt")));
    EXPECT_TRUE(entry_exists(watched_ + "/" + hidden));
    EXPECT_TRUE(entry_exists(watched_ + "/" + lock));
    EXPECT_TRUE(entry_exists(watched_ + "/" + bundle + "/" + in_bundle));
}

TEST_F(HelperProcess, MissingFolderIsReportedOnceAndRecovered) {
    watch(watched_);
    // This folder does not exist at any time in the test, unlike watched_, which disappears later;
    // the two cases log different lines.
    const std::string never = home_.path() + "/NotThere";
    watch(never);
    start();
    ASSERT_TRUE(wait_for("폴더가 존재하지 않음: " + never));
    ASSERT_TRUE(wait_for("폴더 체킹 시작: " + watched_));
    // The number is that of the configured folders, the missing one included.
    EXPECT_EQ(count("자동 체킹 시작 - 2개 폴더"), 1u);

    std::filesystem::remove_all(watched_);
    ASSERT_TRUE(wait_for("⚠ MISSING_FOLDER: " + watched_));
    // Several polls pass while the folder is gone; a warning repeated at each would raise the
    // count.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(count("⚠ MISSING_FOLDER: " + watched_), 1u);
    // The warning is for a folder that was being watched and vanished, not for one absent from the
    // start.
    EXPECT_EQ(count("⚠ MISSING_FOLDER: " + never), 0u);

    std::filesystem::create_directories(watched_);
    const std::string name = nfd("돌아온 파일.txt");
    write_text(watched_ + "/" + name, "x");
    // Old enough that its age cannot delay the conversion, yet it must still be announced as new
    // below.
    set_age(watched_ + "/" + name, 60);
    ASSERT_TRUE(wait_for("폴더 복구됨: " + watched_));
    // Contents of a re-created folder count as new.
    ASSERT_TRUE(wait_for("자동 변환 성공: " + name + " → " + nfc(name)));
    EXPECT_EQ(count("새 NFD 파일 감지: " + name), 1u);
}

TEST_F(HelperProcess, InterruptAndTerminationEndWithStatusZero) {
    for (int signal : {SIGINT, SIGTERM}) {
        watch(watched_);
        start();
        ASSERT_TRUE(wait_for("폴더 체킹 시작: " + watched_));
        // The wait allows 5 s so that a slow end is measured instead of cutting the test short;
        // the actual demand is under 2 s.
        const auto before = std::chrono::steady_clock::now();
        helper_->send_signal(signal);
        test::ProcessResult result;
        ASSERT_TRUE(helper_->wait(5s, &result)) << signal;
        EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
        EXPECT_EQ(result.exit_code, 0);
        // Compares the whole output, so an extra or missing line fails too.
        EXPECT_EQ(result.out, "Sorvane Helper 시작됨\n실행 경로: " + test::built_program("Sorvane-Helper") +
                                  "\n체킹 중지됨\n");
        EXPECT_EQ(messages().back(), "자동 체킹 중지");
        // Otherwise the second round's wait would be satisfied by the first round's start line,
        // and the signal could arrive before the helper was ready.
        std::filesystem::remove(home_.log_path());
    }
}

// A configuration that cannot be read leaves the helper with no folder: it says why in
// the central log (the application's user sees that, not the helper's output).
TEST_F(HelperProcess, UnreadableConfigurationWatchesNothingAndSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(const std::string& config_path)> spoil;
        std::string reason; // the start of the reason in the log line
    };
    const Case cases[] = {
        {"not JSON", [](const std::string& path) { write_text(path, "{ not json"); },
         "[json.exception.parse_error.101]"},
        // Valid but too large to be re-read for every log line.
        {"over 4 MiB",
         [](const std::string& path) {
             // 5 << 20 is 5,242,880 bytes of padding, more than the limit of 4,194,304 named in
             // the expected reason. The JSON itself is well formed, so size is the one thing
             // wrong.
             write_text(path,
                        "{\"checked_folders\": [], \"padding\": \"" + std::string(5 << 20, 'x') + "\"}");
         },
         "[Errno 27] File too large: '" + home_.config_path() + "' (larger than 4194304 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(home_.log_path().c_str());
        watch(watched_);
        // Comes after watch(), which changes the same file; the other way round, the spoiled
        // contents would not be what the helper reads.
        c.spoil(home_.config_path());
        // Kept for the last check of the round: the helper must leave an unreadable configuration
        // as it found it, not write a fresh one over it.
        const std::string before = test::read_text(home_.config_path());
        start();
        ASSERT_TRUE(wait_for("자동 체킹 시작 - 0개 폴더"));
        helper_->send_signal(SIGTERM);
        test::ProcessResult result;
        ASSERT_TRUE(helper_->wait(5s, &result));
        // The reason has to appear in the output and in the log. Matching its beginning is enough,
        // as the parser's message goes on with details.
        EXPECT_NE(result.out.find("설정 로드 실패: " + c.reason), std::string::npos) << result.out;
        EXPECT_TRUE(any_message_starts_with("설정 파일을 읽을 수 없습니다: " + c.reason))
            << test::read_text(home_.log_path());
        EXPECT_EQ(test::read_text(home_.config_path()), before);
    }
}

// A FIFO planted at the log or at the configuration's lock blocks nothing: the helper
// says why and still ends at once on SIGTERM.
TEST_F(HelperProcess, AFifoAtTheLogOrTheLockNeitherBlocksNorHangs) {
    watch(watched_);
    for (const std::string& name : {home_.log_path(), home_.config_dir() + "/config.lock"}) {
        SCOPED_TRACE(name);
        ::unlink(name.c_str());
        ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
        start();
        std::this_thread::sleep_for(1500ms);
        const auto before = std::chrono::steady_clock::now();
        helper_->send_signal(SIGTERM);
        test::ProcessResult result;
        ASSERT_TRUE(helper_->wait(5s, &result));
        EXPECT_LT(std::chrono::steady_clock::now() - before, 2s);
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_NE(result.out.find("not a regular file: '" + name + "'"), std::string::npos) << result.out;
        ::unlink(name.c_str());
    }
}

// A lock file that may only be read still lets the helper read its folders.
TEST_F(HelperProcess, AReadOnlyLockFileStillLetsTheConfigurationBeRead) {
    watch(watched_);
    // Relies on the watch() above having left config.lock in place; chmod fails if the file is
    // missing.
    ASSERT_EQ(::chmod((home_.config_dir() + "/config.lock").c_str(), 0444), 0);
    // With root's usual rights the 0444 mode would refuse nothing and the test would prove
    // nothing.
    start(/*enforce_permissions=*/true);
    ASSERT_TRUE(wait_for("폴더 체킹 시작: " + watched_));
    EXPECT_EQ(count("자동 체킹 시작 - 1개 폴더"), 1u);
    EXPECT_FALSE(any_message_starts_with("설정 파일을 읽을 수 없습니다: "));
}

// An NFD name that is a hard link to its NFC twin: two entries, a clash like any
// other, never a "success" that renamed nothing (and so repeated at every poll).
TEST_F(HelperProcess, AHardLinkToTheNfcNameIsAClashNotAnEndlessSuccess) {
    watch(watched_);
    start();
    ASSERT_TRUE(wait_until_polling());
    const std::string name = nfd("나.txt");
    write_text(watched_ + "/" + nfc(name), "한 파일");
    ASSERT_EQ(::link((watched_ + "/" + nfc(name)).c_str(), (watched_ + "/" + name).c_str()), 0);

    const std::string clash = "파일명 충돌로 변환 건너뜀: " + name + " -> " + nfc(name);
    ASSERT_TRUE(wait_for(clash));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(count(clash), 1u);
    EXPECT_FALSE(any_message_starts_with("자동 변환 성공:"));
    EXPECT_EQ(count("자동 변환 실패: " + name + ": 변환 대상 이름이 이미 존재함 (" + nfc(name) + ")"), 1u);
    EXPECT_EQ(test::list_names(watched_), (std::vector<std::string>{name, nfc(name)}));
}

// The per-user limit on inotify instances is shared by every program of the user: the
// helper takes one for all its folders, one inside another among them.
TEST_F(HelperProcess, OneNotificationInstanceForAllFolders) {
    const std::vector<std::string> folders = {watched_, home_.make_dir("Second"), home_.make_dir("Third"),
                                              watched_ + "/inner"};
    std::filesystem::create_directories(watched_ + "/inner");
    for (const auto& folder : folders) {
        watch(folder);
    }
    start();
    for (const auto& folder : folders) {
        ASSERT_TRUE(wait_for("폴더 체킹 시작: " + folder));
    }
    std::this_thread::sleep_for(1500ms);
    size_t instances = 0;
    const std::string fds = "/proc/" + std::to_string(helper_->pid()) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds)) {
        std::error_code ec;
        instances += std::filesystem::read_symlink(fd.path(), ec).string() == "anon_inode:inotify" ? 1 : 0;
    }
    EXPECT_EQ(instances, 1u);
    for (const auto& folder : folders) {
        write_text(folder + "/" + nfd("새 파일.txt"), "x");
    }
    for (const auto& folder : folders) {
        EXPECT_TRUE(test::wait_until([&] { return entry_exists(folder + "/" + nfc("새 파일.txt")); }, 15s))
            << folder;
    }
}

// git with a fixed identity in `dir`; its standard output.
std::string git(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {
        "/usr/bin/git", "-C", dir, "-c", "user.name=Sorvane", "-c", "user.email=sorvane@example.com"};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::ProcessResult result = test::run_process(argv);
    EXPECT_EQ(result.exit_code, 0) << args.front() << ": " << result.err;
    return result.out;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Version-control work trees are the repository's data: nothing in them is renamed,
// not even their own names, and each is said once in the central log while it lasts.
TEST_F(HelperProcess, RepositoriesAreLeftAloneAndSaidOnce) {
    struct Row {
        const char* kind;
        std::string folder; // below the watched folder
        std::function<void(const std::string& folder)> make_metadata;
    };
    const std::vector<Row> rows = {
        {"mercurial", nfd("머큐리얼 저장소"),
         [](const std::string& f) { std::filesystem::create_directories(f + "/.hg/store"); }},
        {"subversion", "svn", [](const std::string& f) { std::filesystem::create_directories(f + "/.svn"); }},
        {"linked git work tree", nfd("연결된 작업 트리"),
         [](const std::string& f) { write_text(f + "/.git", "gitdir: /elsewhere/.git/worktrees/x\n"); }},
    };
    for (const Row& row : rows) {
        const std::string folder = watched_ + "/" + row.folder;
        std::filesystem::create_directories(folder + "/" + nfd("하위"));
        row.make_metadata(folder);
        write_text(folder + "/" + nfd("추적되는 파일.txt"), "x");
        write_text(folder + "/" + nfd("하위") + "/" + nfd("깊은 파일.txt"), "x");
    }
    // Not a work tree: a ".git" file that is no link to a repository, beside a plain file.
    write_text(watched_ + "/.git", "not a link\n");
    write_text(watched_ + "/" + nfd("저장소 밖.txt"), "x");
    // A configured folder that is itself a work tree.
    const std::string repo_folder = home_.make_dir("RepoFolder");
    std::filesystem::create_directories(repo_folder + "/.bzr");
    write_text(repo_folder + "/" + nfd("바자 파일.txt"), "x");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
        set_age(entry.path().string(), 60);
    }

    // A repository with decomposed paths and a decomposed branch name, to be cloned
    // into the watched folder while the helper runs.
    const std::string source = home_.make_dir("Source");
    git(source, {"init", "-q", "-b", "main"});
    std::filesystem::create_directories(source + "/" + nfd("문서"));
    write_text(source + "/" + nfd("문서") + "/" + nfd("초안.txt"), "draft");
    write_text(source + "/" + nfd("읽어보기.md"), "readme");
    git(source, {"add", "-A"});
    git(source, {"commit", "-q", "-m", "first"});
    git(source, {"branch", nfd("기능/한글-브랜치")});

    set_check_interval(0.25);
    watch(watched_);
    watch(repo_folder);
    start();
    ASSERT_TRUE(wait_for("자동 변환 성공: " + nfd("저장소 밖.txt") + " → " + nfc("저장소 밖.txt")));
    ASSERT_TRUE(wait_for("폴더 체킹 시작: " + repo_folder));
    const std::string clone = watched_ + "/" + nfd("복제한 저장소");
    git(watched_, {"clone", "-q", "--no-local", source, clone});
    git(clone, {"branch", "-q", "--track", nfd("기능/한글-브랜치"), "origin/" + nfd("기능/한글-브랜치")});
    const std::string clone_line = "저장소 폴더는 건너뜀: " + clone;
    ASSERT_TRUE(wait_for(clone_line)) << test::read_text(home_.log_path());
    std::this_thread::sleep_for(4s); // old enough to be renamed, and many polls

    EXPECT_EQ(git(clone, {"status", "--porcelain"}), "");
    const std::vector<std::string> branches = lines_of(git(clone, {"for-each-ref", "--format=%(refname)"}));
    EXPECT_NE(std::find(branches.begin(), branches.end(), "refs/heads/" + nfd("기능/한글-브랜치")),
              branches.end());
    for (const std::string& branch : branches) {
        EXPECT_FALSE(git(clone, {"rev-parse", "--verify", "-q", branch}).empty()) << branch;
    }
    EXPECT_EQ(count(clone_line), 1u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        const std::string folder = watched_ + "/" + row.folder;
        EXPECT_EQ(count("저장소 폴더는 건너뜀: " + folder), 1u);
        EXPECT_TRUE(entry_exists(folder + "/" + nfd("추적되는 파일.txt")));
        EXPECT_TRUE(entry_exists(folder + "/" + nfd("하위") + "/" + nfd("깊은 파일.txt")));
    }
    EXPECT_EQ(count("저장소 폴더는 건너뜀: " + repo_folder), 1u);
    EXPECT_TRUE(entry_exists(repo_folder + "/" + nfd("바자 파일.txt")));
    EXPECT_FALSE(any_message_starts_with("초기 변환 실패:"));
    EXPECT_FALSE(any_message_starts_with("자동 변환 실패:"));

    // Moved away and back: said once more.
    const std::string away = home_.path() + "/away";
    std::filesystem::rename(clone, away);
    std::this_thread::sleep_for(1s);
    std::filesystem::rename(away, clone);
    EXPECT_TRUE(test::wait_until([&] { return count(clone_line) == 2; }, 10s));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(count(clone_line), 2u);
    EXPECT_EQ(git(clone, {"status", "--porcelain"}), "");
}

// How the helper follows changes to the tree it watches: each row prepares the tree
// (before the helper starts), changes it while the helper polls, and names the
// entries that must then exist, and those that must stay exactly as they are.
struct TreeChange {
    const char* name;
    // May be null when a row needs nothing before the helper starts; the loop tests for that.
    std::function<void(const std::string& watched, const std::string& outside)> prepare;
    // Runs after the initial pass, so its effects are left for the polls to find.
    std::function<void(const std::string& watched, const std::string& outside)> change;
    std::vector<std::string> renamed;   // paths (NFC) that must appear, relative to the home
    std::vector<std::string> untouched; // paths that must still exist afterwards
    std::string logged;                 // a line the change must log once ("" for none)
};

TEST_F(HelperProcess, ChangesToTheTreeAreFollowed) {
    const auto make = [](const std::string& path, double age = 60) {
        std::filesystem::create_directories(parent_path(path));
        write_text(path, "x");
        set_age(path, age);
    };
    const std::vector<TreeChange> rows = {
        {"deep_folder_created_and_filled_at_once",
         nullptr,
         [](const std::string& w, const std::string&) {
             std::filesystem::create_directories(w + "/a/b/" + nfd("깊은 폴더"));
             write_text(w + "/a/" + nfd("하나.txt"), "1");
             write_text(w + "/a/b/" + nfd("둘.txt"), "2");
             write_text(w + "/a/b/" + nfd("깊은 폴더") + "/" + nfd("셋.txt"), "3");
         },
         {"Watched/a/하나.txt", "Watched/a/b/둘.txt", "Watched/a/b/깊은 폴더/셋.txt"},
         {},
         ""},
        {"folder_moved_in",
         [&](const std::string&, const std::string& o) {
             make(o + "/" + nfd("들어올 폴더") + "/" + nfd("안.txt"));
         },
         [](const std::string& w, const std::string& o) {
             std::filesystem::rename(o + "/" + nfd("들어올 폴더"), w + "/" + nfd("들어올 폴더"));
         },
         {"Watched/들어올 폴더/안.txt"},
         {},
         ""},
        {"file_moved_out_before_it_settled",
         [](const std::string& w, const std::string&) { std::filesystem::create_directories(w + "/sub"); },
         [](const std::string& w, const std::string& o) {
             write_text(w + "/sub/" + nfd("나갈 파일.txt"), "x");
             std::filesystem::rename(w + "/sub/" + nfd("나갈 파일.txt"), o + "/" + nfd("나갈 파일.txt"));
             std::filesystem::rename(w + "/sub", o + "/sub");
             write_text(w + "/" + nfd("남은 파일.txt"), "x");
         },
         {"Watched/남은 파일.txt"},
         {"Outside/" + nfd("나갈 파일.txt")},
         ""},
        {"watched_subfolder_renamed",
         [&](const std::string& w, const std::string&) { make(w + "/before/inner/keep.txt"); },
         [](const std::string& w, const std::string&) {
             std::filesystem::rename(w + "/before", w + "/after");
             write_text(w + "/after/inner/" + nfd("새 파일.txt"), "x");
         },
         {"Watched/after/inner/새 파일.txt"},
         {"Watched/after/inner/keep.txt"},
         ""},
        // Deleted and made again between two polls: ext4 gives the new folder the old
        // inode number at once, yet it is another folder and needs a watch of its own.
        {"subfolder_deleted_and_made_again_under_its_name",
         [](const std::string& w, const std::string&) { std::filesystem::create_directories(w + "/sub"); },
         [](const std::string& w, const std::string&) {
             std::filesystem::remove(w + "/sub");
             std::filesystem::create_directory(w + "/sub");
             std::this_thread::sleep_for(2500ms); // the polls that see the new folder
             write_text(w + "/sub/" + nfd("바뀐 폴더 안.txt"), "x");
         },
         {"Watched/sub/바뀐 폴더 안.txt"},
         {},
         ""},
        {"watched_folder_replaced_by_a_link",
         [&](const std::string&, const std::string& o) { make(o + "/" + nfd("바깥 파일.txt")); },
         [](const std::string& w, const std::string& o) {
             std::filesystem::rename(w, w + ".old");
             std::filesystem::create_directory_symlink(o, w);
         },
         {},
         {"Outside/" + nfd("바깥 파일.txt")},
         "⚠ MISSING_FOLDER: "},
    };
    for (const TreeChange& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(watched_);
        std::filesystem::remove_all(watched_ + ".old");
        std::filesystem::remove_all(home_.path() + "/Outside");
        std::filesystem::create_directories(watched_);
        const std::string outside = home_.make_dir("Outside");
        if (row.prepare) {
            row.prepare(watched_, outside);
        }
        std::filesystem::remove(home_.log_path());
        ConfigManager(home_.path()).update_config([&](Json& r) {
            r["checked_folders"] = Json::array({watched_});
        });
        start();
        ASSERT_TRUE(wait_until_polling());
        row.change(watched_, outside);
        for (const auto& path : row.renamed) {
            EXPECT_TRUE(test::wait_until([&] { return entry_exists(home_.path() + "/" + nfc(path)); }, 15s))
                << path;
        }
        std::this_thread::sleep_for(2500ms); // a few more polls: nothing else may happen
        for (const auto& path : row.untouched) {
            EXPECT_TRUE(entry_exists(home_.path() + "/" + path)) << path;
        }
        EXPECT_FALSE(any_message_starts_with("자동 변환 실패:"));
        if (!row.logged.empty()) {
            EXPECT_EQ(count(row.logged + watched_), 1u);
        }
        helper_->send_signal(SIGTERM);
        ASSERT_TRUE(helper_->wait(5s));
        if (std::filesystem::is_symlink(watched_)) {
            std::filesystem::remove(watched_);
        }
    }
}

// A chain of folders made relative to each other, below a path longer than the
// platform's path limit.
int open_deep_folder(const std::string& top, int levels) {
    int fd = ::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string component(200, 'd');
    for (int i = 0; i < levels && fd >= 0; ++i) {
        ::mkdirat(fd, component.c_str(), 0755);
        // Needs the parent's descriptor, so that one is closed afterwards. A failed mkdirat shows
        // up here as well, unless the folder already existed.
        const int child = ::openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = child;
    }
    return fd;
}

// Creates a small file in a folder known by its descriptor alone and sets its age in seconds. A
// failed assertion ends this function, not the calling test.
void write_at(int directory_fd, const std::string& name, double age) {
    const int out = ::openat(directory_fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, "deep", 4), 4);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto then =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now) -
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(age));
    // Access and modification time get the same moment, split into seconds and the remaining
    // nanoseconds: 12,500,000,000 becomes 12 s and 500,000,000 ns.
    const timespec times[2] = {
        {static_cast<time_t>(then.count() / 1'000'000'000), then.count() % 1'000'000'000},
        {static_cast<time_t>(then.count() / 1'000'000'000), then.count() % 1'000'000'000}};
    ::futimens(out, times);
    ::close(out);
}

// Looks at the entry itself without following a link, so even a link that leads nowhere counts as
// existing.
bool exists_at(int directory_fd, const std::string& name) {
    struct stat st {};
    return ::fstatat(directory_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

TEST_F(HelperProcess, EntriesBelowThePathLimitAreRenamed) {
    // 25 levels of 200 bytes: about 5,050 bytes below the watched folder.
    const int deep = open_deep_folder(watched_, 25);
    ASSERT_GE(deep, 0);
    write_at(deep, nfd("깊은 곳.txt"), 60);
    watch(watched_);
    start();
    ASSERT_TRUE(test::wait_until([&] { return exists_at(deep, nfc("깊은 곳.txt")); }, 15s)) << "initial pass";
    // Written after the initial pass is proven done and with an age of 0, so this one has to be
    // converted by a poll. The two files cover both routes at the same depth.
    write_at(deep, nfd("나중에 온.txt"), 0);
    EXPECT_TRUE(test::wait_until([&] { return exists_at(deep, nfc("나중에 온.txt")); }, 15s)) << "a poll";
    EXPECT_FALSE(exists_at(deep, nfd("깊은 곳.txt")));
    EXPECT_FALSE(any_message_starts_with("초기 변환 실패:"));
    ::close(deep);
    // The helper must be gone before the chain is removed, so that nothing is working in it at
    // that moment.
    helper_->send_signal(SIGTERM);
    ASSERT_TRUE(helper_->wait(5s));
    test::run_process({"/bin/rm", "-rf", watched_ + "/" + std::string(200, 'd')});
}

TEST_F(HelperProcess, UnreadableWatchedFolderIsReportedOncePerTime) {
    watch(watched_);
    // Mode 0 would not keep out a helper with root's full rights.
    start(true);
    ASSERT_TRUE(wait_until_polling());
    const std::string line = "감시 폴더를 읽을 수 없습니다: " + watched_ + " ([Errno 13] Permission denied)";
    for (size_t time = 1; time <= 2; ++time) {
        ::chmod(watched_.c_str(), 0);
        // The log is not cleared between rounds, so the total equals the round: 1 after the first
        // refusal, 2 after the second.
        ASSERT_TRUE(test::wait_until([&] { return count(line) == time; }, 10s)) << time;
        // Several polls are refused during this pause, and none of them may add a line.
        std::this_thread::sleep_for(2500ms);
        EXPECT_EQ(count(line), time);
        ::chmod(watched_.c_str(), 0755);
        // Lets polls succeed again, so that the next refusal counts as a new occurrence and is
        // reported anew.
        std::this_thread::sleep_for(2500ms);
    }
    // Readable again, it is watched as before.
    write_text(watched_ + "/" + nfd("다시 읽힘.txt"), "x");
    EXPECT_TRUE(wait_for("자동 변환 성공: " + nfd("다시 읽힘.txt") + " → " + nfc("다시 읽힘.txt")));
    // A folder that exists but refuses access must not be taken for one that is gone.
    EXPECT_EQ(count("⚠ MISSING_FOLDER: " + watched_), 0u);
}

// A second rsync of the same decomposed source: every file comes back beside the name the
// helper gave it. Both stay, and each twin is said once, however long it stays.
TEST_F(HelperProcess, ARepeatedCopyMakesTwinsThatAreKeptAndSaidOnce) {
    set_check_interval(0.25);
    const std::string source = home_.make_dir("FromMac");
    const std::vector<std::string> names = {nfd("회의록.txt"), nfd("사진 모음.jpg")};
    for (const std::string& name : names) {
        write_text(source + "/" + name, "from the mac");
        test::set_age(source + "/" + name, 60);
    }
    watch(watched_);
    start();
    ASSERT_TRUE(wait_until_polling());
    const auto copy = [&] {
        return test::run_process({"/usr/bin/rsync", "-a", source + "/", watched_ + "/"}).exit_code;
    };
    ASSERT_EQ(copy(), 0);
    for (const std::string& name : names) {
        ASSERT_TRUE(test::wait_until([&] { return entry_exists(watched_ + "/" + nfc(name)); }, 15s)) << name;
    }
    ASSERT_EQ(copy(), 0);
    for (const std::string& name : names) {
        ASSERT_TRUE(wait_for("파일명 충돌로 변환 건너뜀: " + name + " -> " + nfc(name))) << name;
    }
    std::this_thread::sleep_for(5s); // twenty polls
    for (const std::string& name : names) {
        EXPECT_EQ(count("파일명 충돌로 변환 건너뜀: " + name + " -> " + nfc(name)), 1u) << name;
        EXPECT_TRUE(entry_exists(watched_ + "/" + name));
        EXPECT_TRUE(entry_exists(watched_ + "/" + nfc(name)));
    }
}

} // namespace
} // namespace sorvane
