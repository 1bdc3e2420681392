// The daily update check: decides whether a check is due, asks the update feed on a
// background thread and hands a newer, not skipped version to a callback. Holds no
// widgets; the caller moves the result to its own thread.
#pragma once

#include "app/update/update_checker_options.h"
#include "app/update_rules/update_policy.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sorvane {

class UpdateChecker {
public:
    // Receives the feed object; runs on the background thread and may run after the
    // checker (and its owner) are gone, so it must only post to its owner's thread.
    using Callback = std::function<void(const Json& feed_record)>;

    // Keeps its own copy of the store (which caches nothing), so a check still running
    // when the owner goes away touches nothing of the owner's.
    explicit UpdateChecker(const ConfigManager& config_manager, UpdateCheckerOptions options = {});

    // is_update_check_due at the options' clock.
    bool should_check() const;

    // When a check is due, runs `check_now` on a detached thread and returns at once;
    // otherwise starts nothing.
    void check_async(Callback callback) const;

    // One check on the calling thread, due or not: fetch the feed, store the time of
    // the check, and call back when the feed names a newer version that is not skipped.
    void check_now(const Callback& callback) const;

    // One request for the feed: the feed object, or nothing.
    std::optional<Json> fetch() const;

    // Stores the version the user chose to skip; false when the save failed.
    bool skip_version(const std::string& version) const;

private:
    struct State;
    static std::optional<Json> fetch_with(const State& state);
    static void run_check(const State& state, const Callback& callback);

    std::shared_ptr<const State> state_;
};

} // namespace sorvane
