// The test notification server (fake_notification_server) as a child process on the
// current session bus, and the Notify calls it has recorded.
#pragma once

#include "tests/support/process_runner.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sorvane::test {

class NotificationServerProcess {
public:
    enum class Answers { Always, Never };

    // Starts the server, recording into `record_path`, and waits until it owns the
    // notification service's name. A server that answers Never records the calls and
    // leaves every caller waiting.
    explicit NotificationServerProcess(std::string record_path,
                                       const std::vector<std::string>& capabilities = {},
                                       Answers answers = Answers::Always);

    bool ready() const { return ready_; }
    std::string err() const { return process_.err(); }
    const std::string& record_path() const { return record_path_; }

    // The calls received so far, one object each, in order. A line the server is still
    // writing is left for the next look.
    std::vector<nlohmann::json> calls() const;

private:
    std::string record_path_;
    BackgroundProcess process_;
    bool ready_ = false;
};

} // namespace sorvane::test
