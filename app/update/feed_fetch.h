// One HTTPS request for the update feed: certificate and host name verified, HTTPS
// redirects followed, bounded in time and size, and ended early on its caller's stop flag.
#pragma once

#include "shared/config_record.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace sorvane {

// A feed is a few hundred bytes; anything much larger is not our feed.
inline constexpr std::size_t kFeedMaxBytes = 64 * 1024;

struct FeedRequest {
    std::string url;
    std::string user_agent;
    // A PEM file of certificates trusted in addition to the system's; empty for none.
    std::string extra_ca_file;
    std::chrono::milliseconds timeout{5000};
    // When set while the request runs, the transfer ends within about a second and the
    // request fails; null for a request that always runs to its end or its time-out.
    const std::atomic<bool>* stop = nullptr;
};

// Sets up the HTTPS library once per process; call it on the main thread before the
// first background request (fetch_feed calls it too, as a fallback).
void ensure_curl_initialised();

// The feed object, or nothing when the request fails (connection, TLS, time-out,
// stopped, status other than 200, body too large) or the body is not a JSON object
// with a member "version".
std::optional<Json> fetch_feed(const FeedRequest& request);

} // namespace sorvane
