// The application's own start at login ("로그인 시 소르바네 실행"): an XDG autostart
// entry that starts Sorvane in the background (tray and banners, no window). Its
// TryExec names the program, so the entry falls silent once the program is gone. The
// setting lives in the configuration; unset, it is off until automatic conversion is
// first switched on, and then on.
#pragma once

#include <string>

namespace sorvane {

class ConfigManager;

class ApplicationLoginEntry {
public:
    // `executable`: the program the entry starts (absolute).
    ApplicationLoginEntry(std::string home, std::string executable);

    static std::string render(const std::string& executable);
    // <config>/autostart/<bundle identifier>.desktop
    std::string path() const;
    bool installed() const;
    // Writes (or refreshes) the entry; false with the reason when it cannot be written.
    bool install(std::string* error) const;
    void remove() const;

    // The setting as stored, false while unset.
    static bool wanted(const ConfigManager& config);
    // Stores the choice and makes the entry follow it; false with the reason when the
    // entry could not be written (the choice is stored all the same).
    bool choose(const ConfigManager& config, bool on, std::string* error) const;
    // At start and when automatic conversion was switched on (`conversion_on`): an unset
    // setting becomes on with conversion; then the entry follows the setting.
    bool follow(const ConfigManager& config, bool conversion_on, std::string* error) const;

private:
    std::string home_;
    std::string executable_;
};

} // namespace sorvane
