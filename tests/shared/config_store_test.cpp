// The configuration store in one process: the exact text it writes, the merge with
// the defaults, broken and wrongly typed files, and the watched-folder list.
#include "tests/shared/config_test_support.h"

#include "shared/paths.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {
namespace {

namespace fs = std::filesystem;

// Runs the store on a temporary home and checks both the text in config.json and what the getters
// answer. Constructing a store writes the defaults if the file is missing; many tests then put
// their own text there behind its back, so the next call has to read it from disk. A load lays the
// stored record over the defaults, and a setter saves that merged record with its change. Where
// nothing may be written, file_identity is compared before and after, and take_printed is called
// beforehand to drop messages that belong to the setup.
TEST_F(ConfigTest, FirstStartCreatesTheFolderAndWritesTheDefaultsExactly) {
    // A home folder with a Hangul name: the log path must be written as itself.
    const std::string home = join_path(home_.path(), "사용자 홈");
    ConfigManager store(home, &out_);

    const std::string dir = home + "/Library/Application Support/Sorvane";
    EXPECT_EQ(store.config_dir(), dir);
    const std::string expected = "{\n"
                                 "  \"checked_folders\": [],\n"
                                 "  \"launch_agent_enabled\": false,\n"
                                 "  \"check_interval\": 1,\n"
                                 "  \"notification_enabled\": true,\n"
                                 "  \"notification_sound\": true,\n"
                                 "  \"log_enabled\": true,\n"
                                 "  \"log_file\": \"LOG\",\n"
                                 "  \"onboarding_completed\": false,\n"
                                 "  \"folder_add_guide_notified\": false,\n"
                                 "  \"close_to_tray_notified\": false,\n"
                                 "  \"launch_at_login\": null,\n"
                                 "  \"update_check\": {\n"
                                 "    \"enabled\": true,\n"
                                 "    \"last_checked_at\": null,\n"
                                 "    \"skip_version\": null\n"
                                 "  }\n"
                                 "}";
    std::string text = read_text(dir + "/config.json");
    const std::string log_path = dir + "/sorvane.log";
    const size_t at = text.find(log_path);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.replace(at, log_path.size(), "LOG"), expected);
    // The lock file exists, empty; no temporary file is left; nothing was printed.
    ASSERT_TRUE(exists(dir + "/config.lock"));
    // The file is there to be locked and carries no content.
    EXPECT_EQ(read_text(dir + "/config.lock"), "");
    EXPECT_FALSE(entry_exists(dir + "/config.json.tmp"));
    EXPECT_TRUE(take_printed().empty());
}

TEST_F(ConfigTest, SaveWritesNestedValuesNumbersAndEscapesAsPythonWould) {
    const ConfigManager store = make_store();
    const Json record = Json::parse(R"({"a": [], "b": {}, "c": [1, 0.5, 2.0, "é 한글 )"
                                    "\u2028"
                                    R"(", {"d": null}], "e": "q\"b\\s/\n\t\u001f"})");
    ASSERT_TRUE(store.save_config(record));
    EXPECT_EQ(config_text(), "{\n"
                             "  \"a\": [],\n"
                             "  \"b\": {},\n"
                             "  \"c\": [\n"
                             "    1,\n"
                             "    0.5,\n"
                             "    2.0,\n"
                             "    \"é 한글 \u2028\",\n"
                             "    {\n"
                             "      \"d\": null\n"
                             "    }\n"
                             "  ],\n"
                             "  \"e\": \"q\\\"b\\\\s/\\n\\t\\u001f\"\n"
                             "}");
}

TEST_F(ConfigTest, NumbersKeepTheirFormThroughALoadAndASave) {
    const ConfigManager store = make_store();
    Json record = store.load_config();
    record["check_interval"] = 0.5;
    // An integer next to the fraction above: neither may take the other's form, such as 1 becoming
    // 1.0.
    record["extra_count"] = 1;
    ASSERT_TRUE(store.save_config(record));
    // The setter loads the file and saves it again, which sends both numbers through a full round
    // trip.
    ASSERT_TRUE(store.set_launch_agent_enabled(true));
    const std::string text = config_text();
    EXPECT_NE(text.find("\"check_interval\": 0.5,"), std::string::npos) << text;
    // The unknown member was appended last, so a newline follows it and not a comma.
    EXPECT_NE(text.find("\"extra_count\": 1\n"), std::string::npos) << text;
    EXPECT_DOUBLE_EQ(store.check_interval(), 0.5);
}

// A row gives the stored text and the edits that turn the defaults into the expected record. The
// order of those edits counts, since a new member goes to the end.
struct MergeCase {
    const char* name;
    const char* stored;
    std::function<void(Json&)> expected_change; // applied to the defaults
};

TEST_F(ConfigTest, LoadMergesTheStoredRecordOverTheDefaults) {
    const MergeCase cases[] = {
        {"nested object with only enabled", R"({"update_check": {"enabled": false}})",
         [](Json& r) { r["update_check"]["enabled"] = false; }},
        {"stored null replaces an array", R"({"checked_folders": null})",
         [](Json& r) { r["checked_folders"] = nullptr; }},
        {"stored text replaces a boolean", R"({"launch_agent_enabled": "yes"})",
         [](Json& r) { r["launch_agent_enabled"] = "yes"; }},
        {"unknown keys appended in stored order",
         R"({"zeta": 1, "launch_agent_enabled": true, "alpha": {"x": [1]}, "check_interval": 3})",
         [](Json& r) {
             // These two members exist in the defaults and change in place. zeta and alpha are
             // new, so they are appended in stored order, zeta first, not alphabetically.
             r["launch_agent_enabled"] = true;
             r["check_interval"] = 3;
             r["zeta"] = 1;
             r["alpha"] = Json::parse(R"({"x": [1]})");
         }},
        {"unknown nested member kept after the default ones",
         R"({"update_check": {"channel": "beta", "skip_version": "2.0"}})",
         [](Json& r) {
             // skip_version keeps its default place, and channel lands behind it. The stored text
             // has them the other way round.
             r["update_check"]["skip_version"] = "2.0";
             r["update_check"]["channel"] = "beta";
         }},
        {"nested object replaced by text", R"({"update_check": "off"})",
         [](Json& r) { r["update_check"] = "off"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigManager store = make_store();
        // Replaces what the constructor or the previous case left, so each row starts from its own
        // text.
        write_text(home_.config_path(), c.stored);
        Json expected = store.default_config();
        c.expected_change(expected);
        // Comparing the dumps checks the order of members and the form of numbers along with the
        // values.
        EXPECT_EQ(store.load_config().dump(), expected.dump());
    }
    // Values of an unexpected type are merged without a message; only a file that cannot be read
    // as a record is reported.
    EXPECT_TRUE(take_printed().empty());
}

TEST_F(ConfigTest, NestedObjectWithOnlyEnabledAnswersNullForTheOtherMembers) {
    const ConfigManager store = make_store();
    write_text(home_.config_path(), R"({"update_check": {"enabled": false}})");
    EXPECT_FALSE(store.is_update_check_enabled());
    // The missing members come from the defaults, where they are null, and a null reads as no
    // value.
    EXPECT_EQ(store.last_update_check_at(), std::nullopt);
    EXPECT_EQ(store.skip_version(), std::nullopt);
}

TEST_F(ConfigTest, UnknownMembersSurviveEverySetter) {
    const std::string folder = home_.make_dir("watched");
    // The setters run in this order on one store, so the file keeps their changes from step to
    // step: add_checked_folder must come before remove_checked_folder for the latter to have
    // something to remove.
    const std::vector<std::pair<const char*, std::function<bool(const ConfigManager&)>>> setters = {
        {"set_launch_agent_enabled", [](const ConfigManager& s) { return s.set_launch_agent_enabled(true); }},
        {"set_onboarding_completed", [](const ConfigManager& s) { return s.set_onboarding_completed(true); }},
        {"set_update_check_enabled",
         [](const ConfigManager& s) { return s.set_update_check_enabled(false); }},
        {"set_last_update_check_at",
         [](const ConfigManager& s) { return s.set_last_update_check_at("2026-12-15T06:37:04+00:00"); }},
        {"set_skip_version", [](const ConfigManager& s) { return s.set_skip_version("1.2.0"); }},
        {"set_flag", [](const ConfigManager& s) { return s.set_flag("notification_sound", false); }},
        {"add_checked_folder", [&](const ConfigManager& s) { return s.add_checked_folder(folder); }},
        {"remove_checked_folder", [&](const ConfigManager& s) { return s.remove_checked_folder(folder); }},
        {"save_config of a loaded record",
         [](const ConfigManager& s) { return s.save_config(s.load_config()); }},
    };
    const ConfigManager store = make_store();
    Json record = store.load_config();
    // One unknown member at the top level and one inside update_check, because a setter that
    // rebuilds the nested object could lose the second while keeping the first.
    record["monitored_folders"] = Json::array({"/old/place"});
    record["update_check"]["channel"] = "beta";
    ASSERT_TRUE(store.save_config(record));
    for (const auto& [name, setter] : setters) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(setter(store));
        const Json stored = stored_record();
        EXPECT_EQ(stored.items().begin().key(), "checked_folders");
        // Still the last member, so the setter neither moved it nor appended a second copy of a
        // known member behind it.
        EXPECT_EQ((--stored.end()).key(), "monitored_folders");
        EXPECT_EQ(stored["monitored_folders"], Json::array({"/old/place"}));
        EXPECT_EQ(stored["update_check"]["channel"], "beta");
    }
}

TEST_F(ConfigTest, BrokenFileAnswersDefaultsWritesNothingAndNextSaveWritesDefaultsWithTheChange) {
    // Nesting this deep is refused before it is built: copying the record would
    // otherwise overflow the stack.
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Valid, but past the size every log line of the helper would re-read.
    const std::string oversized = "{\"a\": \"" + std::string(4 << 20, 'x') + "\"}";
    // Different ways to be broken: bad syntax, empty text, valid JSON that is not an object, text
    // after the object, a byte that is not UTF-8, and the two limits above.
    const std::string broken_contents[] = {
        "{not json",         "",   "[1, 2]",  "\"just text\"", "{\"a\": 1} trailing",
        "{\"a\": \"\xff\"}", deep, oversized,
    };
    for (const std::string& broken : broken_contents) {
        // Cut to 40 characters, since two of the contents are far too long for a failure message.
        SCOPED_TRACE(broken.substr(0, 40));
        const ConfigManager store = make_store();
        write_text(home_.config_path(), broken);
        // Taken after the broken text is written, so any later difference comes from the store.
        const FileIdentity before = file_identity(home_.config_path());
        take_printed();

        // From here to load_config() the broken file is read ten times, and every call has to
        // answer the default.
        EXPECT_TRUE(store.checked_folders().empty());
        EXPECT_FALSE(store.is_launch_agent_enabled());
        EXPECT_EQ(store.log_file_path(), home_.log_path());
        EXPECT_EQ(store.check_interval(), 1.0);
        EXPECT_FALSE(store.is_onboarding_completed());
        EXPECT_TRUE(store.is_update_check_enabled());
        EXPECT_EQ(store.last_update_check_at(), std::nullopt);
        EXPECT_EQ(store.skip_version(), std::nullopt);
        EXPECT_TRUE(store.flag("notification_sound"));
        EXPECT_EQ(store.load_config(), store.default_config());

        // Loading does not repair the file: the broken text stays until something is saved.
        EXPECT_EQ(file_identity(home_.config_path()), before);
        EXPECT_FALSE(entry_exists(temp_file()));
        // Said once while the file stays as it is (a helper loads it at every poll),
        // and again once it changed.
        const auto printed = take_printed();
        // One message for the ten reads above.
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].rfind("설정 로드 실패: ", 0), 0u) << printed[0];
        // A trailing space leaves the content broken but changes the file, which is enough for one
        // new message. The second read below adds none.
        write_text(home_.config_path(), broken + " ");
        EXPECT_TRUE(store.checked_folders().empty());
        EXPECT_TRUE(store.checked_folders().empty());
        EXPECT_EQ(take_printed().size(), 1u);
        write_text(home_.config_path(), broken);

        // The setter starts from the defaults because nothing could be loaded, so the broken text
        // is replaced as a whole and none of it is kept.
        ASSERT_TRUE(store.set_onboarding_completed(true));
        Json expected = store.default_config();
        expected["onboarding_completed"] = true;
        EXPECT_EQ(config_text(), expected.dump(2));
    }
}

TEST_F(ConfigTest, MissingFileIsReportedAndNotCreatedByALoad) {
    const ConfigManager store = make_store();
    ::unlink(home_.config_path().c_str());
    take_printed();
    // The constructor has already run, so nothing recreates the file: the load answers the
    // defaults and leaves the name free.
    EXPECT_EQ(store.load_config(), store.default_config());
    EXPECT_EQ(take_printed(),
              std::vector<std::string>{"설정 로드 실패: [Errno 2] No such file or directory: '" +
                                       home_.config_path() + "'"});
    EXPECT_FALSE(entry_exists(home_.config_path()));
}

// A stored value of the wrong type never reaches a caller: each getter answers its
// default instead.
TEST_F(ConfigTest, WronglyTypedMembersReadAsTheirDefaults) {
    struct Case {
        const char* stored;
        std::function<void(const ConfigManager&)> check;
    };
    const auto interval_is_one = [](const ConfigManager& s) { EXPECT_EQ(s.check_interval(), 1.0); };
    const auto update_defaults = [](const ConfigManager& s) {
        EXPECT_TRUE(s.is_update_check_enabled());
        EXPECT_EQ(s.last_update_check_at(), std::nullopt);
        EXPECT_EQ(s.skip_version(), std::nullopt);
    };
    // A named copy that outlives the table, because the log_file rows capture it by reference.
    const std::string log_path = home_.log_path();
    // The types are strict: 1 is not a boolean, true is not a number, and "2" is not converted. An
    // interval must also be above zero, so 0 and -1 read as 1.0 while 0.25 is accepted. In a list
    // only the wrong elements are dropped: [1, "/a", null, ["/b"]] leaves "/a".
    const Case cases[] = {
        {R"({"checked_folders": "/a"})",
         [](const ConfigManager& s) { EXPECT_TRUE(s.checked_folders().empty()); }},
        {R"({"checked_folders": {"a": 1}})",
         [](const ConfigManager& s) { EXPECT_TRUE(s.checked_folders().empty()); }},
        {R"({"checked_folders": [1, "/a", null, ["/b"]]})",
         [](const ConfigManager& s) { EXPECT_EQ(s.checked_folders(), std::vector<std::string>{"/a"}); }},
        {R"({"launch_agent_enabled": "true"})",
         [](const ConfigManager& s) { EXPECT_FALSE(s.is_launch_agent_enabled()); }},
        {R"({"launch_agent_enabled": 1})",
         [](const ConfigManager& s) { EXPECT_FALSE(s.is_launch_agent_enabled()); }},
        {R"({"onboarding_completed": "yes"})",
         [](const ConfigManager& s) { EXPECT_FALSE(s.is_onboarding_completed()); }},
        {R"({"notification_sound": null})",
         [](const ConfigManager& s) { EXPECT_TRUE(s.flag("notification_sound")); }},
        {R"({"log_file": 5})", [&](const ConfigManager& s) { EXPECT_EQ(s.log_file_path(), log_path); }},
        {R"({"log_file": null})", [&](const ConfigManager& s) { EXPECT_EQ(s.log_file_path(), log_path); }},
        {R"({"check_interval": 0})", interval_is_one},
        {R"({"check_interval": -1})", interval_is_one},
        {R"({"check_interval": "2"})", interval_is_one},
        {R"({"check_interval": true})", interval_is_one},
        {R"({"check_interval": null})", interval_is_one},
        {R"({"check_interval": 0.25})", [](const ConfigManager& s) { EXPECT_EQ(s.check_interval(), 0.25); }},
        {R"({"check_interval": 3})", [](const ConfigManager& s) { EXPECT_EQ(s.check_interval(), 3.0); }},
        {R"({"update_check": "off"})", update_defaults},
        {R"({"update_check": null})", update_defaults},
        {R"({"update_check": {"enabled": "no", "last_checked_at": 5, "skip_version": false}})",
         update_defaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const ConfigManager store = make_store();
        write_text(home_.config_path(), c.stored);
        c.check(store);
    }
}

TEST_F(ConfigTest, SettersRepairAWronglyTypedContainer) {
    // The store keeps resolved paths, and a temporary folder may itself lie behind a symbolic
    // link, so the expected path has to be resolved too.
    const std::string folder = fs::canonical(home_.make_dir("w")).string();
    const ConfigManager store = make_store();

    write_text(home_.config_path(), R"({"update_check": "off"})");
    ASSERT_TRUE(store.set_skip_version("2.0"));
    // The text "off" cannot hold a member, so the default object takes its place before
    // skip_version is set. The other two members therefore have their default values.
    EXPECT_EQ(stored_record()["update_check"],
              Json::parse(R"({"enabled": true, "last_checked_at": null, "skip_version": "2.0"})"));

    write_text(home_.config_path(), R"({"checked_folders": "/a"})");
    ASSERT_TRUE(store.add_checked_folder(folder));
    // The stored "/a" is dropped with its wrong type and not turned into a first entry.
    EXPECT_EQ(stored_record()["checked_folders"], Json::array({folder}));
}

TEST_F(ConfigTest, AddingTheSameFolderThroughASymbolicLinkKeepsOneEntryAndWritesNothing) {
    const std::string real = fs::canonical(home_.make_dir("real folder")).string();
    const std::string link = join_path(home_.path(), "link");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    const ConfigManager store = make_store();

    ASSERT_TRUE(store.add_checked_folder(real));
    // Taken after the first add, the only one of the three that has something to store.
    const FileIdentity after_first = file_identity(home_.config_path());
    EXPECT_TRUE(store.add_checked_folder(link));
    // sub does not exist; the path still resolves to the real folder once the link is followed and
    // "." and ".." are worked out.
    EXPECT_TRUE(store.add_checked_folder(link + "/./sub/.."));
    // An add that finds the folder listed reports success without saving, so the file is not even
    // rewritten with the same text.
    EXPECT_EQ(file_identity(home_.config_path()), after_first);
    EXPECT_EQ(store.checked_folders(), std::vector<std::string>{real});
}

TEST_F(ConfigTest, FoldersAreResolvedButNeverNormalised) {
    const std::string base = fs::canonical(home_.path()).string();
    const std::string nfd_dir = home_.make_dir(nfd("한글"));
    const std::string nfc_dir = home_.make_dir(nfc("한글"));
    const ConfigManager store = make_store();

    // The same Hangul name in decomposed and composed form. The two differ as bytes, so they stay
    // two entries, each spelled as it was given.
    ASSERT_TRUE(store.add_checked_folder(nfd_dir));
    ASSERT_TRUE(store.add_checked_folder(nfc_dir + "/"));
    // Nothing below base exists here. The ".." is still resolved, giving missing/leaf, so a folder
    // can be listed before it is created.
    ASSERT_TRUE(store.add_checked_folder(base + "/missing/sub/../leaf"));
    EXPECT_EQ(store.checked_folders(),
              (std::vector<std::string>{base + "/" + nfd("한글"), base + "/" + nfc("한글"),
                                        base + "/missing/leaf"}));
}

TEST_F(ConfigTest, RelativeFoldersAreTakenFromTheCurrentDirectory) {
    const std::string dir = fs::canonical(home_.make_dir("cwd")).string();
    // The current directory belongs to the whole process, so it is saved here and put back before
    // anything is checked.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const ConfigManager store = make_store();
    // The result is kept for later: a failing ASSERT_TRUE leaves the test at once and would skip
    // restoring the directory.
    const bool added = store.add_checked_folder("inner");
    fs::current_path(previous);
    ASSERT_TRUE(added);
    EXPECT_EQ(store.checked_folders(), std::vector<std::string>{dir + "/inner"});
}

TEST_F(ConfigTest, RemovingAFolderThatIsNotListedChangesNothing) {
    const std::string folder = fs::canonical(home_.make_dir("listed")).string();
    const ConfigManager store = make_store();
    ASSERT_TRUE(store.add_checked_folder(folder));
    const FileIdentity before = file_identity(home_.config_path());
    // Removal asks that the folder be absent afterwards, so an unlisted one counts as success. The
    // next call shows the same for a path that does not exist.
    EXPECT_TRUE(store.remove_checked_folder(home_.make_dir("other")));
    EXPECT_TRUE(store.remove_checked_folder(nfd("/없는/폴더")));
    EXPECT_EQ(file_identity(home_.config_path()), before);
}

TEST_F(ConfigTest, RemovingResolvesThePathAndDropsOnlyTheFirstOccurrence) {
    const std::string folder = fs::canonical(home_.make_dir("twice")).string();
    const std::string link = join_path(home_.path(), "to-twice");
    ASSERT_EQ(::symlink(folder.c_str(), link.c_str()), 0);
    const ConfigManager store = make_store();
    Json record = store.load_config();
    // Saved directly as a whole record, because add_checked_folder would refuse to list the folder
    // twice.
    record["checked_folders"] = Json::array({folder, "/else", folder});
    ASSERT_TRUE(store.save_config(record));

    ASSERT_TRUE(store.remove_checked_folder(link));
    // The link resolves to the folder, and its first entry goes: [folder, "/else", folder] becomes
    // ["/else", folder], with the order of the rest unchanged.
    EXPECT_EQ(store.checked_folders(), (std::vector<std::string>{"/else", folder}));
}

TEST_F(ConfigTest, AFolderPathThatIsNotUtf8FailsCleanly) {
    const ConfigManager store = make_store();
    const FileIdentity before = file_identity(home_.config_path());
    take_printed();

    // The bytes 0xff and 0xfe cannot occur in UTF-8, so this path has no form in JSON text. The
    // call has to return false and not let an exception out.
    EXPECT_FALSE(store.add_checked_folder(home_.path() + "/bad\xff\xfe name"));
    const auto printed = take_printed();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("설정 저장 실패: ", 0), 0u) << printed[0];
    // The failure comes before config.json is touched, so the earlier record stays and still
    // parses.
    EXPECT_EQ(file_identity(home_.config_path()), before);
    EXPECT_NO_THROW(stored_record());
    EXPECT_FALSE(entry_exists(temp_file()));
}

TEST_F(ConfigTest, ALeftoverTemporaryFileIsOverwrittenByTheNextSave) {
    const ConfigManager store = make_store();
    // What a save interrupted halfway could leave behind. Its text is never taken as
    // configuration; the next save writes its own temporary file and the name is gone afterwards.
    write_text(temp_file(), "{\"half\": [1, 2, 3");
    ASSERT_TRUE(store.set_launch_agent_enabled(true));
    EXPECT_FALSE(entry_exists(temp_file()));
    EXPECT_TRUE(stored_record()["launch_agent_enabled"].get<bool>());
}

TEST_F(ConfigTest, AFailedSaveIsReportedAndLeavesTheFileAsItWas) {
    const ConfigManager store = make_store();
    const FileIdentity before = file_identity(home_.config_path());
    // A directory where the temporary file belongs makes the write fail, even for root.
    ASSERT_EQ(::mkdir(temp_file().c_str(), 0755), 0);
    take_printed();

    EXPECT_FALSE(store.set_onboarding_completed(true));
    // The message names the temporary file, the path that failed, and not config.json.
    EXPECT_EQ(take_printed(),
              std::vector<std::string>{"설정 저장 실패: [Errno 21] Is a directory: '" + temp_file() + "'"});
    EXPECT_EQ(file_identity(home_.config_path()), before);
    // The change is not remembered in memory either: the getter answers from the file, which still
    // says false.
    EXPECT_FALSE(store.is_onboarding_completed());
}

TEST_F(ConfigTest, ConstructionFailsWhenTheFolderCannotBeCreated) {
    const std::string not_a_folder = join_path(home_.path(), "plain-file");
    write_text(not_a_folder, "");
    // A plain file stands where the home folder should be, so no folder can be made below it.
    // Unlike a failed load or save, which prints a message and carries on, this throws, since a
    // store without its folder could not work.
    EXPECT_THROW(ConfigManager(not_a_folder, &out_), std::system_error);
}

} // namespace
} // namespace sorvane::test
