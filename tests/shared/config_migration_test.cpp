// Taking over the settings and the log of the earlier release (Mirevo) on first start.
#include "tests/shared/config_test_support.h"

#include "shared/paths.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <sys/stat.h>

namespace sorvane::test {
namespace {

// Plants an earlier release's folders in a temporary home, builds a store there, and checks what
// it took over. The constructor does the migration, so the old files must be in place before
// make_store() or ConfigManager(...) runs. The support folder is tried before the desktop one, and
// a home that already has a configuration is left alone. Results are read back from the new files,
// through the store's getters and from the printed messages, which name the source that was used
// or the candidate that failed.
class MigrationTest : public ConfigTest {
protected:
    std::string support_dir() const { return home_.path() + "/Library/Application Support/Mirevo"; }
    std::string desktop_dir() const { return home_.path() + "/Desktop/Mirevo_Config"; }
    std::string new_config() const { return home_.config_path(); }
    std::string new_log() const { return home_.log_path(); }

    // An earlier release's folder holding config.json with the given text.
    std::string old_folder(const std::string& dir, const std::string& config_text) {
        std::filesystem::create_directories(dir);
        write_text(dir + "/config.json", config_text);
        return dir;
    }
};

TEST_F(MigrationTest, OldFolderListIsTakenOverWithTheNewLogPathAndUnknownMembersKept) {
    // The old record has monitored_folders but no checked_folders, and its log_file names the old
    // log. check_interval is 2 because the default is 1, so a lost value would show.
    old_folder(support_dir(), R"({"monitored_folders": ["/Users/a/받은 파일", "/x"],
                                   "log_file": "/old/mirevo.log", "check_interval": 2, "theme": "dark"})");
    const ConfigManager store = make_store();

    const Json stored = stored_record();
    // The list is copied under the new name, while the old member stays too, as the next check
    // shows.
    EXPECT_EQ(stored["checked_folders"], Json::array({"/Users/a/받은 파일", "/x"}));
    EXPECT_EQ(stored["monitored_folders"], Json::array({"/Users/a/받은 파일", "/x"}));
    EXPECT_EQ(stored["log_file"], new_log());
    EXPECT_EQ(stored["check_interval"], 2);
    // Defaults first in their order, then the earlier file's own members in its order.
    std::vector<std::string> keys;
    for (const auto& item : stored.items()) {
        keys.push_back(item.key());
    }
    // Twelve default members come first, so log_file and check_interval sit in their default
    // places although the old file lists them between its own members. monitored_folders and theme
    // have no default and follow at the end.
    EXPECT_EQ(keys, (std::vector<std::string>{"checked_folders", "launch_agent_enabled", "check_interval",
                                              "notification_enabled", "notification_sound", "log_enabled",
                                              "log_file", "onboarding_completed", "folder_add_guide_notified",
                                              "close_to_tray_notified", "launch_at_login", "update_check",
                                              "monitored_folders", "theme"}));
    // A single message: the old folder holds no log, so nothing is said about one.
    EXPECT_EQ(take_printed(), std::vector<std::string>{"설정 파일을 이전했습니다: " + support_dir() +
                                                       "/config.json → " + new_config()});
    // The earlier release's files stay where they are.
    EXPECT_TRUE(exists(support_dir() + "/config.json"));
}

TEST_F(MigrationTest, FolderListPrefersCheckedFoldersAndDefaultsToEmpty) {
    struct Case {
        const char* old_text;
        // nullptr here becomes a JSON null. A stored null counts as present, so it is carried over
        // as it is and is not turned into an empty list.
        Json expected;
    };
    const Case cases[] = {
        {R"({"checked_folders": ["/new"], "monitored_folders": ["/old"]})", Json::array({"/new"})},
        {R"({"launch_agent_enabled": true})", Json::array()},
        {R"({"checked_folders": null})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old_text);
        // A fresh home for each case: once the first case had written config.json, the next
        // migration in the same home would be skipped.
        TempHome home;
        old_folder(home.path() + "/Desktop/Mirevo_Config", c.old_text);
        ConfigManager store(home.path(), &out_);
        EXPECT_EQ(Json::parse(read_text(home.config_path()))["checked_folders"], c.expected);
    }
}

// Both candidates are readable, and the lists are not merged: the search stops at the first
// success.
TEST_F(MigrationTest, TheFirstCandidateWins) {
    old_folder(support_dir(), R"({"checked_folders": ["/from-support"]})");
    old_folder(desktop_dir(), R"({"checked_folders": ["/from-desktop"]})");
    const ConfigManager store = make_store();
    EXPECT_EQ(store.checked_folders(), std::vector<std::string>{"/from-support"});
}

TEST_F(MigrationTest, TheDesktopFolderIsUsedWhenTheFirstHasNoConfiguration) {
    // The folder exists but has no config.json. That is no error: the search goes on to the
    // desktop folder, and the single message below is about the success.
    home_.make_dir("Library/Application Support/Mirevo");
    old_folder(desktop_dir(), R"({"monitored_folders": ["/from-desktop"]})");
    const ConfigManager store = make_store();
    EXPECT_EQ(store.checked_folders(), std::vector<std::string>{"/from-desktop"});
    EXPECT_EQ(take_printed(), std::vector<std::string>{"설정 파일을 이전했습니다: " + desktop_dir() +
                                                       "/config.json → " + new_config()});
}

TEST_F(MigrationTest, AnUnreadableCandidateIsReportedAndTheNextOneIsTried) {
    // Cut off inside the array, so the text does not parse.
    old_folder(support_dir(), "{\"checked_folders\": [");
    old_folder(desktop_dir(), R"({"checked_folders": ["/from-desktop"]})");
    const ConfigManager store = make_store();

    EXPECT_EQ(store.checked_folders(), std::vector<std::string>{"/from-desktop"});
    const auto printed = take_printed();
    ASSERT_EQ(printed.size(), 2u);
    // rfind with position 0 matches only at the start, so this is a prefix test. The parser's own
    // wording after the prefix is left open, and the next check only asks that some detail
    // follows.
    EXPECT_EQ(printed[0].rfind("설정 이전 중 오류 (" + support_dir() + "): ", 0), 0u) << printed[0];
    EXPECT_GT(printed[0].size(), ("설정 이전 중 오류 (" + support_dir() + "): ").size());
    EXPECT_EQ(printed[1], "설정 파일을 이전했습니다: " + desktop_dir() + "/config.json → " + new_config());
}

TEST_F(MigrationTest, WhenNoCandidateCanBeReadTheDefaultsAreWritten) {
    // Valid JSON, but a configuration must be an object. The empty file below fails earlier, since
    // empty text is not JSON at all.
    old_folder(support_dir(), "[\"not an object\"]");
    old_folder(desktop_dir(), "");
    const ConfigManager store = make_store();

    // Failed candidates leave no trace in the result: the text is the same as on a first start
    // without old files.
    EXPECT_EQ(config_text(), store.default_config().dump(2));
    const auto printed = take_printed();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].rfind("설정 이전 중 오류 (" + support_dir() + "): ", 0), 0u) << printed[0];
    EXPECT_EQ(printed[1].rfind("설정 이전 중 오류 (" + desktop_dir() + "): ", 0), 0u) << printed[1];
}

TEST_F(MigrationTest, AnExistingConfigurationIsNeverReplaced) {
    {
        // This first store writes config.json before the old folder exists, so the later ones meet
        // an existing configuration.
        const ConfigManager first = make_store();
        ASSERT_TRUE(first.set_onboarding_completed(true));
    }
    old_folder(support_dir(), R"({"checked_folders": ["/old"]})");
    const ConfigManager store = make_store();
    // Called directly as well, because the method itself must decline and not just the
    // constructor.
    store.migrate_old_config();
    EXPECT_TRUE(store.checked_folders().empty());
    EXPECT_TRUE(store.is_onboarding_completed());
}

// The log is copied with its bytes, permissions and times; sorvane.log before mirevo.log.
TEST_F(MigrationTest, TheOldLogIsCopiedWithItsTimesAndPermissions) {
    struct Case {
        const char* name;
        std::vector<std::string> old_logs; // written in the old folder
        // With both logs present, sorvane.log is expected even though mirevo.log is listed and
        // written first.
        const char* copied;                // expected source, or nullptr
    };
    const Case cases[] = {
        {"only mirevo.log", {"mirevo.log"}, "mirevo.log"},
        {"both", {"mirevo.log", "sorvane.log"}, "sorvane.log"},
        {"none", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const std::string old_dir = home.path() + "/Desktop/Mirevo_Config";
        old_folder(old_dir, R"({"monitored_folders": []})");
        for (const auto& name : c.old_logs) {
            // The file's name is part of its text, so copying the wrong one of the two logs fails
            // the comparison.
            write_text(old_dir + "/" + name, "[2024-01-01 10:00:00] " + name + " 줄\n");
            ::chmod((old_dir + "/" + name).c_str(), 0604);
            // A time well in the past keeps a copy stamped with the current time from passing the
            // time checks.
            set_age(old_dir + "/" + name, 86400 * 30);
        }
        // The stream is shared by the cases, so it is emptied before the constructor prints.
        out_.str("");
        ConfigManager store(home.path(), &out_);

        const auto printed = take_printed();
        if (c.copied == nullptr) {
            EXPECT_FALSE(exists(home.log_path()));
            EXPECT_EQ(printed.size(), 1u);
            continue;
        }
        const std::string source = old_dir + "/" + c.copied;
        EXPECT_EQ(read_text(home.log_path()), read_text(source));
        struct stat from {
        }, to{};
        ASSERT_EQ(::stat(source.c_str(), &from), 0);
        ASSERT_EQ(::stat(home.log_path().c_str(), &to), 0);
        // The mask drops the file type bits. 0604 is neither the 0600 of a private file nor the
        // usual 0644, so it can hardly come from anything but a copy of the source's mode.
        EXPECT_EQ(to.st_mode & 07777, 0604u);
        EXPECT_EQ(to.st_mtim.tv_sec, from.st_mtim.tv_sec);
        EXPECT_EQ(to.st_mtim.tv_nsec, from.st_mtim.tv_nsec);
        EXPECT_EQ(to.st_atim.tv_sec, from.st_atim.tv_sec);
        // The order matters: the configuration is reported before the log.
        EXPECT_EQ(printed,
                  (std::vector<std::string>{
                      "설정 파일을 이전했습니다: " + old_dir + "/config.json → " + home.config_path(),
                      "로그 파일을 이전했습니다: " + source + " → " + home.log_path()}));
        EXPECT_TRUE(exists(source));
    }
}

TEST_F(MigrationTest, AnExistingNewLogIsNotOverwritten) {
    old_folder(support_dir(), R"({"monitored_folders": []})");
    write_text(support_dir() + "/mirevo.log", "old\n");
    // The new folder has a log but no config.json, so the migration still runs and has to spare
    // the log on its own account.
    home_.make_dir("Library/Application Support/Sorvane");
    write_text(new_log(), "new\n");
    const ConfigManager store = make_store();
    EXPECT_EQ(read_text(new_log()), "new\n");
    // One line for the configuration and none for a log that was not copied.
    EXPECT_EQ(take_printed().size(), 1u);
}

} // namespace
} // namespace sorvane::test
