// sorvane-convert run as a real process: printed lines, log lines, the event block
// byte for byte, and exit statuses.
#include "shared/build_settings.h"
#include "shared/log_format.h"
#include "shared/unicode_names.h"
#include "tests/converter/tree_snapshot.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <regex>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::converter {
namespace {

using test::nfd;
using test::write_text;
using namespace std::chrono_literals;

// Waits for the first entry renamed inside one folder.
class FirstRename {
public:
    // The watch starts in the constructor, so the object has to exist before the converter is
    // started; a rename made earlier would go unnoticed. IN_MOVED_TO does not fire for files that
    // are merely created.
    explicit FirstRename(const std::string& folder) : fd_(::inotify_init1(IN_CLOEXEC)) {
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO);
        }
    }
    ~FirstRename() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    FirstRename(const FirstRename&) = delete;
    FirstRename& operator=(const FirstRename&) = delete;

    // True as soon as an event is pending, false on a timeout or when inotify could not be set up.
    // The event is not read, so a later call returns true at once.
    bool wait(std::chrono::milliseconds timeout) const {
        pollfd ready{fd_, POLLIN, 0};
        return fd_ >= 0 && ::poll(&ready, 1, static_cast<int>(timeout.count())) == 1;
    }

private:
    int fd_;
};

// Counts matches that do not overlap: "aa" is found once in "aaa", because the search goes on
// behind the match. `part` must not be empty, or the search would never advance.
size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Programs run as child processes and write their log under `home_`, while the folders to convert
// lie in `dir_`, so log files never show up in the listings of converted folders. Each test gets a
// new fixture and so begins without a log.
class ConvertCommandTest : public ::testing::Test {
protected:
    // Runs the built converter, or a copy of it given as `program`, and waits for its end. The
    // times taken just before and after it are the bounds block_time() checks, so run() has to
    // come before that call.
    test::ProcessResult run(const std::vector<std::string>& arguments, const std::string& program = {},
                            const std::string& working_directory = {}) {
        std::vector<std::string> argv = {program.empty() ? test::built_program("sorvane-convert") : program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // The bounds go through the log's own formatter, so they lose the same precision as the
        // logged time and a very short run still falls between them.
        before_ = format_log_timestamp(Clock::now());
        test::ProcessOptions options;
        options.working_directory = working_directory;
        auto result = test::run_process(argv, options);
        after_ = format_log_timestamp(Clock::now());
        return result;
    }

    std::string log() const { return test::read_text(home_.log_path()); }

    // The time of the event block in the log, checked to lie within the run.
    std::string block_time() const {
        // The match points into the searched string, which is why the log is held in `text` and
        // not passed as a temporary.
        std::smatch match;
        const std::string text = log();
        // Finds the first block's time only, so a test that checks a second run has to remove the
        // log in between. Without a block the empty result makes the caller's comparison of the
        // whole text fail.
        if (!std::regex_search(text, match, std::regex("\n시간: ([^\n]*)\n"))) {
            return {};
        }
        const std::string stamp = match[1];
        // The stamps are compared as text, which relies on the format sorting in time order.
        EXPECT_LE(before_, stamp);
        EXPECT_LE(stamp, after_);
        return stamp;
    }

    test::TempHome home_;
    test::TempDir dir_;
    std::string before_, after_;
};

TEST_F(ConvertCommandTest, ConvertsPrintsAndWritesTheEventBlock) {
    const std::string root = dir_.path();
    test::make_dirs(root + "/" + nfd("가나"));
    write_text(root + "/" + nfd("가나") + "/" + nfd("문서.txt"), "d");
    // The two spellings are different byte sequences and so two files; the NFD one cannot be
    // renamed without replacing the other. With the folder and the file in it, that makes two
    // renames and one failure.
    write_text(root + "/" + nfd("보고서.txt"), "nfd");
    write_text(root + "/보고서.txt", "nfc");

    const auto result = run({root});
    EXPECT_EQ(result.exit_code, 1) << "a rename failed";
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 완료: 2개 파일이 NFC로 변환되었습니다. (1개 실패)\n"
                          "NFC 변환 완료: 2개 성공, 1개 실패\n");
    // The block gives bare names, not paths, and marks a folder with (폴더). Its counts have to
    // agree with the printed ones.
    EXPECT_EQ(log(), "\n=== 수동 변환 이벤트 ===\n"
                     "시간: " +
                         block_time() +
                         "\n"
                         "대상 폴더: " +
                         root +
                         "\n"
                         "성공: 2개\n"
                         "실패: 1개\n"
                         "변환된 파일: " +
                         nfd("가나") + " → 가나 (폴더), " + nfd("문서.txt") +
                         " → 문서.txt\n"
                         "실패한 파일: " +
                         nfd("보고서.txt") +
                         ": 변환 대상 이름이 이미 존재함 (보고서.txt)\n"
                         "========================\n\n");
    // The contents show that the clash replaced neither file. Entries are expected in byte order:
    // decomposed letters begin with byte E1, composed syllables with EA to ED, so the NFD name
    // comes first.
    EXPECT_EQ(test::tree_snapshot(root), (std::vector<std::string>{nfd("보고서.txt") + "=nfd", "가나/",
                                                                   "가나/문서.txt=d", "보고서.txt=nfc"}));
}

// A FIFO at the log or at the configuration's lock: the run renames all the same and
// ends at once; a log it cannot write is an error that says why.
TEST_F(ConvertCommandTest, AFifoAtTheLogOrTheLockDoesNotHang) {
    struct Case {
        std::string fifo;
        int exit_code;
        std::string err;
    };
    // The two places differ in weight: without its log the run fails with status 1, while an
    // unusable lock leaves it at 0 with nothing on stderr.
    const Case cases[] = {
        {home_.log_path(), 1, "not a regular file: '" + home_.log_path() + "'\n"},
        {home_.config_dir() + "/config.lock", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fifo);
        std::filesystem::create_directories(home_.config_dir());
        ::unlink(c.fifo.c_str());
        // mkfifo fails when the path exists, so whatever an earlier run left there is unlinked
        // first.
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
        write_text(dir_.path() + "/" + nfd("보고서.txt"), "");
        const auto result = run({dir_.path()});
        EXPECT_EQ(result.exit_code, c.exit_code);
        EXPECT_EQ(result.err, c.err);
        // Checked in both cases: the rename has happened even where the log could not be written.
        EXPECT_TRUE(test::exists(dir_.path() + "/보고서.txt"));
        ::unlink(c.fifo.c_str());
        // The NFC file has to go before the next case, whose NFD file would otherwise clash with
        // it. The FIFO is unlinked for a similar reason: left at the log path, it would make the
        // lock case fail too.
        std::filesystem::remove(dir_.path() + "/보고서.txt");
    }
}

TEST_F(ConvertCommandTest, OnlyConvertedOrOnlyFailed) {
    test::make_dirs(dir_.path() + "/ok");
    write_text(dir_.path() + "/ok/" + nfd("사진.jpg"), "");
    auto result = run({dir_.path() + "/ok"});
    // The notification leaves out the failure count when it is zero, while the completion line
    // prints both numbers. The block likewise has no list of failed files here, and no list of
    // converted ones in the second half.
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 완료: 1개 파일이 NFC로 변환되었습니다.\n"
                          "NFC 변환 완료: 1개 성공, 0개 실패\n");
    EXPECT_EQ(log(), "\n=== 수동 변환 이벤트 ===\n시간: " + block_time() + "\n대상 폴더: " + dir_.path() +
                         "/ok\n성공: 1개\n실패: 0개\n변환된 파일: " + nfd("사진.jpg") +
                         " → 사진.jpg\n========================\n\n");

    // Removed so that the next comparison sees one block, and block_time() finds the new block's
    // time and not the old one.
    std::filesystem::remove(home_.log_path());
    test::make_dirs(dir_.path() + "/clash");
    write_text(dir_.path() + "/clash/" + nfd("표.csv"), "");
    write_text(dir_.path() + "/clash/표.csv", "");
    result = run({dir_.path() + "/clash"});
    // With no rename at all the notification changes from "완료" to "실패" and names just the
    // failures.
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 실패: 1개 파일 변환 실패\n"
                          "NFC 변환 완료: 0개 성공, 1개 실패\n");
    EXPECT_EQ(log(), "\n=== 수동 변환 이벤트 ===\n시간: " + block_time() + "\n대상 폴더: " + dir_.path() +
                         "/clash\n성공: 0개\n실패: 1개\n실패한 파일: " + nfd("표.csv") +
                         ": 변환 대상 이름이 이미 존재함 (표.csv)\n========================\n\n");
}

// Two links to one file, one NFC, one NFD: renaming would do nothing, so it is a clash,
// never "1개 성공" with the NFD name still there.
TEST_F(ConvertCommandTest, AHardLinkToTheNfcNameIsAClash) {
    write_text(dir_.path() + "/나.txt", "한 파일");
    // rename() reports success when both names already belong to one file, so its return value
    // alone could not reveal that the NFD name is still there.
    ASSERT_EQ(::link((dir_.path() + "/나.txt").c_str(), (dir_.path() + "/" + nfd("나.txt")).c_str()), 0);
    const auto result = run({dir_.path()});
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 실패: 1개 파일 변환 실패\n"
                          "NFC 변환 완료: 0개 성공, 1개 실패\n");
    EXPECT_NE(log().find("\n실패한 파일: " + nfd("나.txt") + ": 변환 대상 이름이 이미 존재함 (나.txt)\n"),
              std::string::npos)
        << log();
    EXPECT_EQ(test::list_names(dir_.path()), (std::vector<std::string>{nfd("나.txt"), "나.txt"}));
}

// A run that changes nothing and fails at nothing sends no notification and does not even create
// the log.
TEST_F(ConvertCommandTest, NothingToDoPrintsOnlyTheCompletionLine) {
    write_text(dir_.path() + "/문서.txt", "");
    const auto result = run({dir_.path()});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "NFC 변환 완료: 0개 성공, 0개 실패\n");
    EXPECT_FALSE(test::exists(home_.log_path()));
}

// A missing target keeps its log line, a file keeps the listing's log line and the
// completion line; both now say so on stderr and end with status 1.
TEST_F(ConvertCommandTest, MissingTargetOrAFileFailLoudly) {
    // The name is decomposed on purpose: the messages must repeat the path as it was given, not
    // its NFC form.
    const std::string missing = dir_.path() + "/" + nfd("없는 폴더");
    auto result = run({missing});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sorvane-convert: 디렉토리를 찾을 수 없음: " + missing + "\n");
    EXPECT_EQ(test::log_messages(log()),
              std::vector<std::string>{"오류: 디렉토리를 찾을 수 없음 - " + missing});

    // The second half expects exactly one message, so the first one is cleared away.
    std::filesystem::remove(home_.log_path());
    const std::string file = dir_.path() + "/" + nfd("문서.txt");
    write_text(file, "");
    result = run({file});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "NFC 변환 완료: 0개 성공, 0개 실패\n");
    // A file passes the check for existence and fails when it is listed, so this error has the
    // system's wording and the completion line is still printed.
    const std::string reason = "[Errno 20] Not a directory: '" + file + "'";
    EXPECT_EQ(result.err, "sorvane-convert: 디렉토리 처리 중 오류 발생: " + reason + "\n");
    EXPECT_EQ(test::log_messages(log()), std::vector<std::string>{"디렉토리 처리 중 오류 발생: " + reason});
}

// Without a folder the current one is converted (the program's own folder is left
// alone); several folders are converted in order, each with its own lines and block,
// and a missing one among them fails the run without stopping the others.
TEST_F(ConvertCommandTest, DefaultIsTheWorkingFolderAndEveryFolderGivenIsConverted) {
    // The program is copied into a folder of its own, next to a file it could rename. If it took
    // its own folder as the default instead of the working one, 도구.txt would change.
    const std::string tool = dir_.path() + "/tool";
    test::make_dirs(tool);
    const std::string program = tool + "/sorvane-convert";
    std::filesystem::copy_file(test::built_program("sorvane-convert"), program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    write_text(tool + "/" + nfd("도구.txt"), "");
    const std::string work = dir_.path() + "/work";
    test::make_dirs(work);
    write_text(work + "/" + nfd("문서.txt"), "");

    auto result = run({}, program, work);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 완료: 1개 파일이 NFC로 변환되었습니다.\n"
                          "NFC 변환 완료: 1개 성공, 0개 실패\n");
    // The default target is logged with its full path, whereas a "." given as an argument is
    // logged as ".".
    EXPECT_NE(log().find("\n대상 폴더: " + work + "\n"), std::string::npos) << log();
    EXPECT_EQ(test::list_names(work), std::vector<std::string>{"문서.txt"});
    EXPECT_EQ(test::list_names(tool), (std::vector<std::string>{"sorvane-convert", nfd("도구.txt")}));

    std::filesystem::remove(home_.log_path());
    write_text(work + "/" + nfd("표.csv"), "");
    // This time the built program runs, not the copy, and `tool` is named as an argument, so its
    // file is converted like any other.
    result = run({".", dir_.path() + "/missing", tool}, {}, work);
    EXPECT_EQ(result.exit_code, 1);
    // The missing folder adds nothing here; its only traces are on stderr and in the log.
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 완료: 1개 파일이 NFC로 변환되었습니다.\n"
                          "NFC 변환 완료: 1개 성공, 0개 실패\n"
                          "[notification] 소르바네 변환 완료: 1개 파일이 NFC로 변환되었습니다.\n"
                          "NFC 변환 완료: 1개 성공, 0개 실패\n");
    EXPECT_EQ(result.err, "sorvane-convert: 디렉토리를 찾을 수 없음: " + dir_.path() + "/missing\n");
    const std::string text = log();
    const size_t first = text.find("\n대상 폴더: .\n");
    const size_t missing = text.find("오류: 디렉토리를 찾을 수 없음 - " + dir_.path() + "/missing");
    const size_t third = text.find("\n대상 폴더: " + tool + "\n");
    // A text that is not found gives npos, the largest size_t. The two comparisons therefore fail
    // if `first` or `missing` is absent, but would accept an absent `third`, which needs the check
    // of its own below.
    EXPECT_LT(first, missing) << text;
    EXPECT_LT(missing, third) << text;
    EXPECT_NE(third, std::string::npos) << text;
    EXPECT_EQ(test::list_names(tool), (std::vector<std::string>{"sorvane-convert", "도구.txt"}));
}

// Help, version and every command line that cannot be understood: answered before any
// folder is touched, with no log and no configuration written. Folders whose names
// look like options, or hold spaces and line breaks, are reachable.
TEST_F(ConvertCommandTest, OptionsArgumentsAndExitStatuses) {
    const std::string usage_head = "사용법: sorvane-convert [옵션] [폴더...]\n";
    // Stands in the working folder of every run below. No row may convert that folder, so this
    // name has to stay decomposed to the end.
    write_text(dir_.path() + "/" + nfd("위.txt"), "");
    test::make_dirs(dir_.path() + "/-x");
    write_text(dir_.path() + "/-x/" + nfd("가.txt"), "");
    const std::string awkward = "공백 있는\n폴더";
    test::make_dirs(dir_.path() + "/" + awkward);
    write_text(dir_.path() + "/" + awkward + "/" + nfd("나.txt"), "");
    // One command line with its expected status. The two texts are beginnings, so a row need not
    // spell out the whole usage text; an empty one means that the stream must be empty.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out_starts;
        std::string err_starts;
        std::vector<std::string> converted; // names that are NFC afterwards
    };
    const std::string one = "[notification] 소르바네 변환 완료: 1개 파일이 NFC로 변환되었습니다.\n";
    // The rows that convert come last: they write a log and so create the configuration folder,
    // which the rows before them require to be absent. In "-nq" the letters are read one by one,
    // so the error names -q alone. "-x" is an unknown option by itself and a folder after "--".
    const Case cases[] = {
        {{"--help"}, 0, usage_head, "", {}},
        {{"-h", "."}, 0, usage_head, "", {}},
        {{"--version"}, 0, std::string("sorvane-convert ") + build::kVersion + "\n", "", {}},
        {{"-V"}, 0, "sorvane-convert ", "", {}},
        {{"--frobnicate"}, 2, "", "sorvane-convert: 알 수 없는 옵션: --frobnicate\n" + usage_head, {}},
        {{"-x"}, 2, "", "sorvane-convert: 알 수 없는 옵션: -x\n" + usage_head, {}},
        {{".", "-nq"}, 2, "", "sorvane-convert: 알 수 없는 옵션: -q\n", {}},
        {{"--json", "."}, 2, "", "sorvane-convert: --json은 --dry-run과 함께만 쓸 수 있습니다\n", {}},
        {{"--dry-run=yes"}, 2, "", "sorvane-convert: 알 수 없는 옵션: --dry-run=yes\n", {}},
        {{"--", "-x"}, 0, one, "", {"-x/가.txt"}},
        {{awkward}, 0, one, "", {awkward + "/나.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto result = run(c.arguments, {}, dir_.path());
        EXPECT_EQ(result.exit_code, c.status) << result.err;
        EXPECT_TRUE(result.out.starts_with(c.out_starts)) << result.out;
        // Any text starts with an empty string, so the check above proves nothing for a row that
        // expects silence. Comparing emptiness closes that gap.
        EXPECT_EQ(result.out.empty(), c.out_starts.empty()) << result.out;
        EXPECT_TRUE(result.err.starts_with(c.err_starts)) << result.err;
        EXPECT_EQ(result.err.empty(), c.err_starts.empty()) << result.err;
        for (const std::string& name : c.converted) {
            EXPECT_TRUE(test::exists(dir_.path() + "/" + name)) << name;
        }
        if (c.converted.empty()) {
            EXPECT_FALSE(test::exists(home_.config_dir())) << "nothing written";
        }
    }
    EXPECT_TRUE(test::exists(dir_.path() + "/" + nfd("위.txt"))) << "the working folder was never converted";
    // The line break in the folder's name is logged as \x0A, so the name cannot split the block's
    // line in two.
    EXPECT_NE(log().find("\n대상 폴더: 공백 있는\\x0A폴더\n"), std::string::npos) << log();
}

// Folders the window refuses are refused with the same reason, unless forced.
TEST_F(ConvertCommandTest, BlockedFoldersAreRefusedUnlessForced) {
    // The folder lies below the temporary home, so the rule for Library is tried without touching
    // a real one.
    const std::string library = home_.make_dir("Library/Caches");
    write_text(library + "/" + nfd("캐시.db"), "");
    auto result = run({library});
    // A refusal counts as a failed run, status 1, not as a misuse of the command line, which gives
    // 2. It goes to stderr and leaves no log.
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "sorvane-convert: 차단된 경로: 이 경로는 안전을 위해 변환할 수 없습니다.\n'" +
                              library +
                              "'은(는) 앱 데이터 또는 클라우드 데이터가 저장된 경로입니다.\n"
                              "변환 시 다른 앱이 손상될 수 있습니다.\n(--force로 변환할 수 있습니다)\n");
    EXPECT_TRUE(test::exists(library + "/" + nfd("캐시.db")));
    EXPECT_FALSE(test::exists(home_.log_path()));

    result = run({"--force", library});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_TRUE(test::exists(library + "/캐시.db"));
}

// Undecodable bytes in a parent folder do not stop the files inside from being renamed. A name
// that holds such bytes itself is left alone and counted neither as converted nor as failed, so
// one rename is reported and the status is 0.
TEST_F(ConvertCommandTest, NamesThatAreNotUtf8KeepTheLogReadable) {
    const std::string target = dir_.path() + "/\xff";
    test::make_dirs(target + "/\xfe");
    write_text(target + "/\xfe/" + nfd("문서.txt"), "");
    write_text(target + "/\xfe\xfe" + nfd("문서.txt"), "");

    const auto result = run({target});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.out, "[notification] 소르바네 변환 완료: 1개 파일이 NFC로 변환되었습니다.\n"
                          "NFC 변환 완료: 1개 성공, 0개 실패\n");
    EXPECT_TRUE(is_valid_utf8(log()));
    // The byte FF is written as the four characters \xFF, which keeps the log valid UTF-8 and the
    // folder recognisable.
    EXPECT_NE(log().find("\n대상 폴더: " + dir_.path() + "/\\xFF\n"), std::string::npos);
    EXPECT_TRUE(test::exists(target + "/\xfe/문서.txt"));
    EXPECT_TRUE(test::exists(target + "/\xfe\xfe" + nfd("문서.txt")));
}

// Stopped by a signal in the middle of a large folder, the converter still logs every
// rename it made, in a block marked as interrupted, prints its lines and ends with the
// signal's conventional status.
TEST_F(ConvertCommandTest, InterruptedRunLogsEveryRenameMade) {
    constexpr int kFiles = 20000; // far more than the converter renames before the signal lands
    const std::string stem = nfd("문서");
    // The conventional status is 128 plus the signal's number: 128 + 2 = 130 for SIGINT, 128 + 15
    // = 143 for SIGTERM.
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        std::filesystem::remove(home_.log_path());
        // Each signal gets a new tree, since the first run leaves its own partly converted.
        test::TempDir tree;
        for (int i = 0; i < kFiles; ++i) { // empty files, not synced: thousands are made in a moment
            const std::string path = tree.path() + "/" + stem + std::to_string(i);
            ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        // Set up after the files are made and before the converter starts, so the first event is
        // the converter's first rename.
        const FirstRename first(tree.path());
        // The process is started without run(), so the bounds for block_time() are set by hand
        // here and after it has ended.
        before_ = format_log_timestamp(Clock::now());
        test::BackgroundProcess convert({test::built_program("sorvane-convert"), tree.path()});
        // Waiting for a rename ensures that the signal lands while work is under way; sent
        // earlier, it could end the process with nothing to log.
        ASSERT_TRUE(first.wait(10s));
        convert.send_signal(c.signal);
        test::ProcessResult result;
        ASSERT_TRUE(convert.wait(30s, &result));
        after_ = format_log_timestamp(Clock::now());

        size_t renamed = 0;
        const auto names = test::list_names(tree.path());
        for (const auto& name : names) {
            // NFD names begin with other bytes and do not match this composed prefix, so the sum
            // is the number of renames really made. The printed and logged numbers are measured
            // against it.
            renamed += name.starts_with("문서") ? 1 : 0;
        }
        EXPECT_EQ(names.size(), static_cast<size_t>(kFiles)) << "nothing lost";
        EXPECT_GT(renamed, 0u);
        // If all files were renamed, the run was not interrupted and the checks below would test
        // something else, so the test stops here.
        ASSERT_LT(renamed, static_cast<size_t>(kFiles)) << "the run ended before the signal";
        EXPECT_EQ(result.exit_code, c.status);
        const std::string n = std::to_string(renamed);
        EXPECT_EQ(result.out, "[notification] 소르바네 변환 완료: " + n +
                                  "개 파일이 NFC로 변환되었습니다.\n"
                                  "NFC 변환 완료: " +
                                  n + "개 성공, 0개 실패\n");
        const std::string text = log();
        EXPECT_TRUE(text.starts_with("\n=== 수동 변환 이벤트 ===\n시간: " + block_time() +
                                     "\n대상 폴더: " + tree.path() + "\n성공: " + n +
                                     "개\n실패: 0개\n상태: 중단됨\n변환된 파일: "))
            << text.substr(0, 300);
        // One arrow stands for one rename: a missing entry or one logged twice would show as a
        // difference from the count on disk.
        EXPECT_EQ(count_of(text, " → "), renamed);
        // The closing line shows that the block was finished and not cut off by the signal.
        EXPECT_TRUE(text.ends_with("\n========================\n\n"));
    }
}

TEST_F(ConvertCommandTest, UnwritableLogEndsWithStatusOneAndTheError) {
    // A directory cannot be opened for writing, so the log fails with error 21 even when the tests
    // run as root, where a permission bit would not hold.
    test::make_dirs(home_.log_path()); // a directory where the log should be
    write_text(dir_.path() + "/" + nfd("문서.txt"), "");
    auto result = run({dir_.path()});
    EXPECT_EQ(result.exit_code, 1);
    // Neither the notification nor the completion line appears once the log has failed, although
    // the rename was made.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "[Errno 21] Is a directory: '" + home_.log_path() + "'\n");
    EXPECT_TRUE(test::exists(dir_.path() + "/문서.txt")) << "renames already made stay made";

    // For a missing folder too, stderr holds just the log's error; the message about the folder
    // does not appear.
    result = run({dir_.path() + "/missing"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "[Errno 21] Is a directory: '" + home_.log_path() + "'\n");
}

} // namespace
} // namespace sorvane::converter
