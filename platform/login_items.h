// What starts when the user logs in. Stands for launchd's own loading of
// ~/Library/LaunchAgents at every login: on macOS launchd does that itself and a
// login item needs no file. Here launchd is a stand-in that no login starts, so its
// login step is registered with the desktop (an XDG autostart entry) for as long as
// the helper's login agent is installed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sorvane {

class LoginItems {
public:
    virtual ~LoginItems() = default;
    // Runs `command` (program and arguments) at every login, under `label`. Throws
    // std::runtime_error when it cannot be registered.
    virtual void add(const std::string& label, const std::vector<std::string>& command) = 0;
    // Nothing of `label` is left afterwards; an item that is not there is no error.
    virtual void remove(const std::string& label) = 0;
};

// The login items of the user whose home folder is `home`.
std::unique_ptr<LoginItems> make_login_items(const std::string& home);

} // namespace sorvane
