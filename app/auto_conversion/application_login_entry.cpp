#include "app/auto_conversion/application_login_entry.h"

#include "app/base/start_request.h"
#include "app/branding/branding.h"
#include "platform/xdg_autostart.h"
#include "shared/config_manager.h"
#include "shared/config_record.h"
#include "shared/file_io.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <filesystem>
#include <unistd.h>

namespace sorvane {

ApplicationLoginEntry::ApplicationLoginEntry(std::string home, std::string executable)
    : home_(std::move(home)), executable_(std::move(executable)) {}

std::string ApplicationLoginEntry::render(const std::string& executable) {
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Sorvane\n"
                       "Name[ko]=소르바네\n"
                       "Comment=Starts Sorvane in the background when you log in\n"
                       "Comment[ko]=로그인할 때 소르바네를 백그라운드에서 시작합니다\n"
                       "Exec=") +
           desktop_exec_line({executable, StartRequest::kBackgroundOption}) +
           "\nTryExec=" + desktop_string_value(executable) + "\nIcon=" + branding::kBundleIdentifier +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string ApplicationLoginEntry::path() const {
    return autostart_entry_path(home_, branding::kBundleIdentifier);
}

bool ApplicationLoginEntry::installed() const {
    return std::filesystem::is_regular_file(path());
}

bool ApplicationLoginEntry::install(std::string* error) const {
    const std::string entry = path();
    std::error_code ec;
    std::filesystem::create_directories(std::string(parent_path(entry)), ec);
    if (ec) {
        *error = errno_message(ec.value(), std::string(parent_path(entry)));
        return false;
    }
    // Written beside and renamed over: a login never reads half an entry.
    return replace_file_synced(entry, render(executable_), error);
}

void ApplicationLoginEntry::remove() const {
    ::unlink(path().c_str()); // an entry that is not there is what was asked for
}

bool ApplicationLoginEntry::wanted(const ConfigManager& config) {
    return config.flag(config_key::kLaunchAtLogin);
}

bool ApplicationLoginEntry::choose(const ConfigManager& config, bool on, std::string* error) const {
    config.set_flag(config_key::kLaunchAtLogin, on);
    if (!on) {
        remove();
        return true;
    }
    return install(error);
}

bool ApplicationLoginEntry::follow(const ConfigManager& config, bool conversion_on,
                                   std::string* error) const {
    const Json record = config.load_config();
    const auto stored = record.find(config_key::kLaunchAtLogin);
    if (stored == record.end() || !stored->is_boolean()) {
        if (!conversion_on) {
            return true;
        }
        return choose(config, true, error);
    }
    // Chosen: the entry follows, rewritten so that it names the program now running.
    if (!stored->get<bool>()) {
        remove();
        return true;
    }
    return install(error);
}

} // namespace sorvane
