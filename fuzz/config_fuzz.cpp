// The configuration store reading whatever bytes config.json holds: a load never fails,
// every accessor answers, and a record that loaded cleanly survives a save, a reload
// and a folder change without losing any member.
#include "fuzz/fuzz_check.h"
#include "shared/config_manager.h"
#include "shared/file_io.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

namespace {

using sorvane::ConfigManager;
using sorvane::Json;
using sorvane::fuzz::check;

// Compares keys only, walking both objects in step: values, and members after the defaults, don't
// matter. The size test comes first because the loop advances `member` without an end check; a
// record of 3 members against 5 defaults would run past its end.
bool starts_with_defaults(const Json& record, const Json& defaults) {
    if (!record.is_object() || record.size() < defaults.size()) {
        return false;
    }
    auto member = record.begin();
    for (auto wanted = defaults.begin(); wanted != defaults.end(); ++wanted, ++member) {
        if (member.key() != wanted.key()) {
            return false;
        }
    }
    return true;
}

// Takes the record by value, so the erase leaves the caller's copy whole.
Json without(Json record, const char* key) {
    record.erase(key);
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The folder lasts as long as the process, so a config.json from the previous input may still
    // be there until the write below replaces it.
    const std::string home = sorvane::fuzz::scratch_folder();
    std::ostringstream messages;
    ConfigManager store(home, &messages);
    std::string error;
    check(sorvane::write_file_synced(store.config_file(),
                                     std::string_view(reinterpret_cast<const char*>(data), size), &error),
          "writing config.json");
    // Emptied just before the load, so that any text found afterwards comes from the load alone.
    messages.str("");

    const Json loaded = store.load_config();
    check(starts_with_defaults(loaded, store.default_config()), "a load starts with the default members");
    // Taken before the accessors run, so nothing they might print counts against the load.
    const bool clean = messages.str().empty();

    // Every accessor answers whatever the types are.
    store.checked_folders();
    store.is_launch_agent_enabled();
    check(!store.log_file_path().empty(), "a log path");
    const double interval = store.check_interval();
    // Infinity would pass `> 0` on its own, hence the finiteness test.
    check(std::isfinite(interval) && interval > 0, "a usable check interval");
    store.is_onboarding_completed();
    store.is_update_check_enabled();
    store.last_update_check_at();
    store.skip_version();
    store.flag(sorvane::config_key::kNotificationSound);

    if (!clean) {
        // A load that printed something must return exactly the defaults, with nothing kept from
        // the input; the save checks below are for clean loads only.
        check(loaded == store.default_config(), "a failed load gives the defaults");
        return 0;
    }
    check(sorvane::merge_with_defaults(store.default_config(), loaded) == loaded,
          "merging twice changes nothing");
    check(store.save_config(loaded), "a loaded record can be saved");
    check(store.load_config() == loaded, "a saved record loads back unchanged");

    check(store.add_checked_folder("/fuzz/folder"), "adding a folder");
    const auto folders = store.checked_folders();
    // The input may already list this folder, so only its presence is checked, not a count or
    // position.
    check(std::find(folders.begin(), folders.end(), "/fuzz/folder") != folders.end(), "the folder is listed");
    // The folder list is the one member expected to change, so it is taken out of both sides
    // before they are compared.
    check(without(store.load_config(), sorvane::config_key::kCheckedFolders) ==
              without(loaded, sorvane::config_key::kCheckedFolders),
          "adding a folder keeps every other member");
    return 0;
}
