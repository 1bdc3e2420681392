// The application's diagnostic lines about notifications: "[<time>] [notify] <text>"
// appended to the central log (its folder created when missing). These appends never
// clean up the log, and a failure is swallowed.
#pragma once

#include "shared/log_format.h"

#include <functional>
#include <string>
#include <string_view>

namespace sorvane {

class NotifyDiagLog {
public:
    explicit NotifyDiagLog(std::string log_path, std::function<Clock::time_point()> clock = Clock::now);

    void write(std::string_view text) const noexcept;

    const std::string& log_path() const { return log_path_; }

private:
    std::string log_path_;
    std::function<Clock::time_point()> clock_;
};

} // namespace sorvane
