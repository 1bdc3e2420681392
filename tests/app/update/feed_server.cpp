/*
 * Creates a self-signed certificate with openssl and then starts a Python script that serves with
 * it. The script's standard output is the channel back to the tests: its first line gives the two
 * ports, and each later line is one request. Output is read anew at each call.
 */
#include "tests/app/update/feed_server.h"

#include <sstream>
#include <stdexcept>

namespace sorvane::test {

TestFeedServer::TestFeedServer() : ca_file_(dir_.path() + "/cert.pem") {
    const std::string key = dir_.path() + "/key.pem";
    const auto made =
        run_process({SORVANE_OPENSSL_PROGRAM, "req", "-x509", "-newkey", "ec", "-pkeyopt",
                     "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj", "/CN=localhost",
                     "-addext", "subjectAltName=DNS:localhost", "-keyout", key, "-out", ca_file_});
    if (made.exit_code != 0) {
        throw std::runtime_error("openssl failed: " + made.err);
    }
    process_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{SORVANE_PYTHON3_PROGRAM, SORVANE_FEED_SERVER_SCRIPT, ca_file_, key});
    // Also ends when the process has exited, so a script that fails at start is reported at once
    // and not after 20 seconds.
    const bool listening =
        wait_until([&] { return process_->out().find('\n') != std::string::npos || !process_->running(); },
                   std::chrono::seconds(20));
    const std::string first = process_->out();
    if (!listening || first.rfind("PORT ", 0) != 0) {
        throw std::runtime_error("feed server did not start: " + process_->err());
    }
    // Skips the five characters of "PORT " and reads the TLS port, then the plain one.
    std::istringstream ports(first.substr(5));
    ports >> port_ >> plain_port_;
}

std::string TestFeedServer::url(const std::string& path) const {
    return "https://localhost:" + std::to_string(port_) + path;
}

std::vector<std::string> TestFeedServer::requests() const {
    std::istringstream lines(process_->out());
    std::vector<std::string> result;
    std::string line;
    std::getline(lines, line); // the PORT line
    while (std::getline(lines, line)) {
        result.push_back(line);
    }
    return result;
}

} // namespace sorvane::test
