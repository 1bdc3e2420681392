// The daily update check: decides whether a check is due, asks the update feed and
// hands a newer, not skipped version to a callback. Holds no widgets and starts no
// thread: its owner runs the check on a worker thread and stops it through a flag.
#pragma once

#include "app/update/update_checker_options.h"
#include "app/update_rules/update_policy.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace sorvane {

class UpdateChecker {
public:
    // Receives the feed object, on the thread that runs the check.
    using Callback = std::function<void(const Json& feed_record)>;

    // Keeps its own copy of the store (which caches nothing), so the thread that checks
    // shares no object with the window.
    explicit UpdateChecker(const ConfigManager& config_manager, UpdateCheckerOptions options = {});

    // is_update_check_due at the options' clock.
    bool should_check() const;

    // One check on the calling thread, due or not: fetch the feed, store the time of
    // the check, and call back when the feed names a newer version that is not skipped.
    // When `stop` is set while the feed is asked, the check is abandoned: the request
    // ends early and nothing is stored, so the next start checks again.
    void check_now(const Callback& callback, const std::atomic<bool>* stop = nullptr) const;

    // The worker thread's check: check_now when a check is due, nothing otherwise. The
    // record to announce, or nothing; never throws.
    std::optional<Json> check_if_due(const std::atomic<bool>& stop) const;

    // One request for the feed: the feed object, or nothing.
    std::optional<Json> fetch(const std::atomic<bool>* stop = nullptr) const;

    // Stores the version the user chose to skip; false when the save failed.
    bool skip_version(const std::string& version) const;

private:
    const ConfigManager config_manager_;
    const UpdateCheckerOptions options_;
};

} // namespace sorvane
