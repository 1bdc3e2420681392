// The configuration folder is private: what the store and the log writers create there
// is the user's alone, and a link or a special file planted at one of their names is
// refused, never written through, read without end or waited on.
#include "tests/shared/config_test_support.h"

#include "shared/file_io.h"
#include "shared/log_rotation.h"
#include "shared/log_writer.h"
#include "tests/shared/log_test_support.h"
#include "tests/support/test_files.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

mode_t mode_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

bool is_link(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST_F(ConfigTest, TheFolderAndTheFilesItGetsArePrivate) {
    ::umask(022);
    const ConfigManager store = make_store();
    ASSERT_TRUE(store.set_onboarding_completed(true));
    ASSERT_TRUE(append_log_line(home_.log_path(), "첫 줄", Clock::now(), nullptr));
    EXPECT_EQ(mode_of(home_.config_dir()), 0700u);
    EXPECT_EQ(mode_of(home_.config_path()), 0600u);
    EXPECT_EQ(mode_of(home_.config_dir() + "/config.lock"), 0600u);
    EXPECT_EQ(mode_of(home_.log_path()), 0600u);
}

// Each row plants a link at one name of the folder, pointing at a file of the user's
// that must come out untouched, then uses the store and the log as the programs do.
TEST_F(ConfigTest, PlantedLinksAreRefusedAndNeverWrittenThrough) {
    const ConfigManager store = make_store();
    const std::string victim = home_.path() + "/victim.txt";
    const std::string old_lines =
        fill_to_size(dated_line("2000-01-01", "옛 줄"), kLogRotationThreshold, "2000-01-01");
    struct Case {
        const char* name;
        std::string link;
        std::function<void()> use; // the use, and what it must report
    };
    const Case cases[] = {
        {"config.json", home_.config_path(),
         [&] {
             EXPECT_TRUE(store.checked_folders().empty());
             EXPECT_EQ(take_printed(),
                       std::vector<std::string>{"설정 로드 실패: [Errno 40] Too many levels of symbolic "
                                                "links: '" +
                                                home_.config_path() + "' (a symbolic link is refused here)"});
             // A save replaces the link itself with the configuration.
             ASSERT_TRUE(store.set_onboarding_completed(true));
             EXPECT_FALSE(is_link(home_.config_path()));
             EXPECT_TRUE(store.is_onboarding_completed());
         }},
        {"config.json.tmp", temp_file(),
         [&] {
             ASSERT_TRUE(store.set_onboarding_completed(true));
             EXPECT_TRUE(store.is_onboarding_completed());
             EXPECT_FALSE(entry_exists(temp_file()));
         }},
        {"config.lock", home_.config_dir() + "/config.lock",
         [&] {
             EXPECT_FALSE(store.set_onboarding_completed(true));
             EXPECT_EQ(take_printed(),
                       std::vector<std::string>{"설정 저장 실패: [Errno 40] Too many levels of symbolic "
                                                "links: '" +
                                                home_.config_dir() +
                                                "/config.lock' (a symbolic link is refused here)"});
         }},
        {"sorvane.log", home_.log_path(),
         [&] {
             std::string error;
             EXPECT_FALSE(append_log_line(home_.log_path(), "줄", Clock::now(), &error));
             EXPECT_EQ(error, "[Errno 40] Too many levels of symbolic links: '" + home_.log_path() +
                                  "' (a symbolic link is refused here)");
             EXPECT_TRUE(is_link(home_.log_path()));
         }},
        // The temporary file a replaced file of ours (the autostart entry, the agent's
        // property list) is written to first.
        {"<file>.tmp", home_.config_dir() + "/entry.desktop.tmp",
         [&] {
             std::string error;
             ASSERT_TRUE(
                 replace_file_synced(home_.config_dir() + "/entry.desktop", "[Desktop Entry]\n", &error))
                 << error;
             EXPECT_EQ(read_text(home_.config_dir() + "/entry.desktop"), "[Desktop Entry]\n");
             EXPECT_FALSE(is_link(home_.config_dir() + "/entry.desktop"));
             EXPECT_FALSE(entry_exists(home_.config_dir() + "/entry.desktop.tmp"));
         }},
        {"sorvane.log.rotating", home_.log_path() + ".rotating",
         [&] {
             write_text(home_.log_path(), old_lines + dated_line("2099-01-01", "새 줄"));
             ASSERT_TRUE(append_log_line(home_.log_path(), "다음 줄", Clock::now(), nullptr));
             EXPECT_EQ(read_text(home_.log_path()).find(dated_line("2099-01-01", "새 줄")), 0u);
             EXPECT_FALSE(entry_exists(home_.log_path() + ".rotating"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(home_.log_path().c_str());
        ASSERT_TRUE(store.save_config(store.default_config()));
        // The victim is as large as a log that rotates, and only its owner may read it.
        write_text(victim, old_lines);
        ::chmod(victim.c_str(), 0600);
        ::unlink(c.link.c_str());
        ASSERT_EQ(::symlink(victim.c_str(), c.link.c_str()), 0);
        take_printed();
        c.use();
        EXPECT_EQ(read_text(victim), old_lines);
        EXPECT_EQ(mode_of(victim), 0600u);
        ::unlink(c.link.c_str());
    }
}

// A FIFO or a device at the configuration's name: a load answers at once, with the
// defaults, instead of waiting for a writer or reading without end.
TEST_F(ConfigTest, AConfigurationThatIsNoRegularFileIsUnreadable) {
    const ConfigManager store = make_store();
    ::unlink(home_.config_path().c_str());
    ASSERT_EQ(::mkfifo(home_.config_path().c_str(), 0600), 0);
    take_printed();
    EXPECT_EQ(store.load_config(), store.default_config());
    EXPECT_EQ(take_printed(),
              std::vector<std::string>{"설정 로드 실패: not a regular file: '" + home_.config_path() + "'"});
}

// A FIFO at the name of a file of ours: every use answers at once, with a clear error,
// instead of waiting for a writer or a reader that never comes; one at a temporary
// name is only a leftover.
TEST_F(ConfigTest, AFifoAtTheNameOfAFileOfOursIsRefusedAtOnce) {
    const ConfigManager store = make_store();
    const std::string lock = home_.config_dir() + "/config.lock";
    struct Case {
        const char* name;
        std::string fifo;
        std::function<void()> use;
    };
    const Case cases[] = {
        {"config.lock", lock,
         [&] {
             EXPECT_EQ(store.load_config(), store.default_config());
             EXPECT_FALSE(store.set_onboarding_completed(true));
             EXPECT_EQ(take_printed(),
                       (std::vector<std::string>{"설정 로드 실패: not a regular file: '" + lock + "'",
                                                 "설정 저장 실패: not a regular file: '" + lock + "'"}));
         }},
        {"sorvane.log", home_.log_path(),
         [&] {
             std::string error;
             EXPECT_FALSE(append_log_line(home_.log_path(), "줄", Clock::now(), &error));
             EXPECT_EQ(error, "not a regular file: '" + home_.log_path() + "'");
         }},
        {"<file>.tmp", home_.config_dir() + "/entry.desktop.tmp",
         [&] {
             ASSERT_TRUE(replace_file_synced(home_.config_dir() + "/entry.desktop", "x", nullptr));
             EXPECT_EQ(read_text(home_.config_dir() + "/entry.desktop"), "x");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::unlink(c.fifo.c_str());
        ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
        take_printed();
        c.use();
        ::unlink(c.fifo.c_str());
    }
}

} // namespace
} // namespace sorvane::test
