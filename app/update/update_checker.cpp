#include "app/update/update_checker.h"

#include "app/update/feed_fetch.h"
#include "app/update_rules/iso_datetime.h"

#include <thread>

namespace sorvane {

struct UpdateChecker::State {
    ConfigManager config_manager;
    UpdateCheckerOptions options;
};

UpdateChecker::UpdateChecker(const ConfigManager& config_manager, UpdateCheckerOptions options)
    : state_(std::make_shared<const State>(State{config_manager, std::move(options)})) {
    // Library set-up is not safe to race with a request on another thread.
    ensure_curl_initialised();
}

bool UpdateChecker::should_check() const {
    return is_update_check_due(state_->config_manager, state_->options.now());
}

void UpdateChecker::check_async(Callback callback) const {
    if (!should_check()) {
        return;
    }
    try {
        // The thread shares the state, so it never depends on this object living on,
        // and is detached so that it does not hold the application open at exit.
        std::thread([state = state_, callback = std::move(callback)] {
            run_check(*state, callback);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the check simply does not happen this time.
    }
}

void UpdateChecker::check_now(const Callback& callback) const {
    run_check(*state_, callback);
}

std::optional<Json> UpdateChecker::fetch() const {
    return fetch_with(*state_);
}

std::optional<Json> UpdateChecker::fetch_with(const State& state) {
    const UpdateCheckerOptions& options = state.options;
    return fetch_feed(FeedRequest{options.feed_url, update_user_agent(options.app_version),
                                  options.extra_ca_file, options.timeout});
}

bool UpdateChecker::skip_version(const std::string& version) const {
    return state_->config_manager.set_skip_version(version);
}

void UpdateChecker::run_check(const State& state, const Callback& callback) {
    // Runs on a detached thread: nothing may escape, or the whole application ends.
    try {
        std::optional<Json> record;
        try {
            record = fetch_with(state);
        } catch (...) {
            return;
        }
        const ConfigManager& config = state.config_manager;
        config.set_last_update_check_at(format_iso_utc(state.options.now()));
        if (!record) {
            return;
        }
        if (!offered_version(*record, state.options.app_version, config.get_skip_version())) {
            return;
        }
        if (callback) {
            try {
                callback(*record);
            } catch (...) {
                // A failing receiver must not take the check thread down.
            }
        }
    } catch (...) {
    }
}

} // namespace sorvane
