// Where and how the update checker asks: the feed, the version it compares against,
// the time allowed and the clock. Tests point it at a local server.
#pragma once

#include "app/branding/branding.h"
#include "shared/build_settings.h"

#include <chrono>
#include <functional>
#include <string>

namespace sorvane {

inline constexpr int kUpdateCheckTimeoutSec = 5;

struct UpdateCheckerOptions {
    std::string feed_url = branding::kUpdateFeedUrl;
    std::string app_version = branding::kAppVersion;
    // A PEM file of certificates trusted in addition to the system's (a test server's
    // own certificate); empty in the application.
    std::string extra_ca_file;
    // Off in a build made without the update check: the window never schedules one.
    bool automatic_check = build::kUpdateCheck;
    std::chrono::milliseconds timeout = std::chrono::seconds(kUpdateCheckTimeoutSec);
    std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
};

} // namespace sorvane
