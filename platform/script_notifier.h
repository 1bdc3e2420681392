// The last notification route: a banner requested from the system's script runner, on
// macOS `osascript -e 'display notification …'`. Where the runner does not exist,
// starting it fails and the route reports why.
#pragma once

#include "platform/route_result.h"

#include <memory>
#include <string>

namespace sorvane {

class ScriptNotifier {
public:
    virtual ~ScriptNotifier() = default;
    // Delivered once the runner was started (it is not waited for).
    virtual RouteResult post(const std::string& title, const std::string& message) = 0;
};

std::unique_ptr<ScriptNotifier> make_script_notifier();

} // namespace sorvane
