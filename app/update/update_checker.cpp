#include "app/update/update_checker.h"

#include "app/update/feed_fetch.h"
#include "app/update_rules/iso_datetime.h"

namespace sorvane {

UpdateChecker::UpdateChecker(const ConfigManager& config_manager, UpdateCheckerOptions options)
    : config_manager_(config_manager), options_(std::move(options)) {
    // Library set-up is not safe to race with a request on another thread.
    ensure_curl_initialised();
}

bool UpdateChecker::should_check() const {
    return is_update_check_due(config_manager_, options_.now());
}

void UpdateChecker::check_now(const Callback& callback, const std::atomic<bool>* stop) const {
    // Runs on a worker thread: nothing may escape, or the whole application ends.
    try {
        std::optional<Json> record;
        try {
            record = fetch(stop);
        } catch (...) {
            return;
        }
        // Stopped while the feed was asked: the application is going away, and a
        // request cut short says nothing about the feed.
        if (stop != nullptr && stop->load()) {
            return;
        }
        config_manager_.set_last_update_check_at(format_iso_utc(options_.now()));
        if (!record) {
            return;
        }
        if (!offered_version(*record, options_.app_version, config_manager_.skip_version())) {
            return;
        }
        if (callback) {
            try {
                callback(*record);
            } catch (...) {
                // A failing receiver must not take the check's thread down.
            }
        }
    } catch (...) {
    }
}

std::optional<Json> UpdateChecker::check_if_due(const std::atomic<bool>& stop) const {
    std::optional<Json> offered;
    try {
        if (should_check()) {
            check_now([&offered](const Json& record) { offered = record; }, &stop);
        }
    } catch (...) {
        // The due test could not read the store: no check this time.
    }
    return offered;
}

std::optional<Json> UpdateChecker::fetch(const std::atomic<bool>* stop) const {
    return fetch_feed(FeedRequest{options_.feed_url, update_user_agent(options_.app_version),
                                  options_.extra_ca_file, options_.timeout, stop});
}

bool UpdateChecker::skip_version(const std::string& version) const {
    return config_manager_.set_skip_version(version);
}

} // namespace sorvane
