// Login items as XDG autostart entries: <config>/autostart/<label>.desktop, where
// <config> is $XDG_CONFIG_HOME or <home>/.config. Desktops run an entry's Exec line
// when the user logs in.
#pragma once

#include "platform/login_items.h"

namespace sorvane {

// The Exec value for a program and its arguments: each argument quoted as desktop
// files quote Exec arguments, then escaped as a value of a desktop file.
std::string desktop_exec_line(const std::vector<std::string>& command);

// A plain string value of a desktop file (TryExec, Name): backslash, line breaks and
// tabs escaped; "%" is left as it is, having no meaning outside Exec.
std::string desktop_string_value(const std::string& value);

// The whole autostart entry running `command`.
std::string render_autostart_entry(const std::vector<std::string>& command);

// $XDG_CONFIG_HOME when it is absolute, else <home>/.config.
std::string xdg_config_home(const std::string& home);

// <config>/autostart/<label>.desktop for the user whose home folder is `home`.
std::string autostart_entry_path(const std::string& home, const std::string& label);

class XdgAutostart : public LoginItems {
public:
    explicit XdgAutostart(std::string home);
    // Refuses (std::runtime_error) a command that desktops would not run: a program
    // path holding "%" or names that are not UTF-8.
    void add(const std::string& label, const std::vector<std::string>& command) override;
    void remove(const std::string& label) override;

private:
    std::string home_;
};

} // namespace sorvane
