// The daily update check: decides whether a check is due, asks the update feed on a
// background thread and hands a newer, not skipped version to a callback. Holds no
// widgets; the caller moves the result to its own thread.
#pragma once

#include "app/startup/branding.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sorvane {

inline constexpr int kUpdateCheckTimeoutSec = 5;
inline constexpr int kUpdateCheckIntervalHours = 24;

// The request's User-Agent: "Sorvane/{version} (macOS)".
std::string update_user_agent(const std::string& app_version = branding::kAppVersion);

struct UpdateCheckerOptions {
    std::string feed_url = branding::kUpdateFeedUrl;
    std::string app_version = branding::kAppVersion;
    // A PEM file of certificates trusted in addition to the system's (a test server's
    // own certificate); empty in the application.
    std::string extra_ca_file;
    std::chrono::milliseconds timeout = std::chrono::seconds(kUpdateCheckTimeoutSec);
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };
};

class UpdateChecker {
public:
    // Receives the feed object; runs on the background thread and may run after the
    // checker (and its owner) are gone, so it must only post to its owner's thread.
    using Callback = std::function<void(const Json& feed_record)>;

    // Keeps its own copy of the store (which caches nothing), so a check still running
    // when the owner goes away touches nothing of the owner's.
    explicit UpdateChecker(const ConfigManager& config_manager, UpdateCheckerOptions options = {});

    // Checking is enabled and the last check is 24 hours ago or more, was never made,
    // cannot be read or lies in the future.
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
