// A local HTTPS update feed for tests: a certificate made for "localhost" at start and
// the feed_server.py script serving canned answers with it.
#pragma once

#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"

#include <memory>
#include <string>
#include <vector>

namespace sorvane::test {

class TestFeedServer {
public:
    TestFeedServer(); // throws std::runtime_error when the server cannot be started
    TestFeedServer(const TestFeedServer&) = delete;
    TestFeedServer& operator=(const TestFeedServer&) = delete;

    // https://localhost:<port><path>
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    // The same answers without TLS.
    int plain_port() const { return plain_port_; }
    // The certificate the server presents (valid for the host name localhost only).
    const std::string& ca_file() const { return ca_file_; }
    // One entry per request received so far: path, User-Agent and Accept, tab-separated.
    std::vector<std::string> requests() const;

private:
    TempDir dir_;
    std::string ca_file_;
    std::unique_ptr<BackgroundProcess> process_;
    int port_ = 0;
    int plain_port_ = 0;
};

} // namespace sorvane::test
