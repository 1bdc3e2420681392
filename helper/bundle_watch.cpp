#include "helper/bundle_watch.h"

#include "helper/helper_log.h"

#include "platform/launchd/job_registry.h"
#include "platform/login_items.h"
#include "platform/systemd_user.h"
#include "shared/build_settings.h"
#include "shared/bundle_layout.h"
#include "shared/command_runner.h"
#include "shared/config_manager.h"
#include "shared/launch_agent_paths.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane {
namespace {

constexpr auto kBootoutTimeLimit = std::chrono::seconds(5);

// Gone means nothing is there. Any other failure to look (a permission error, say)
// proves nothing and must not remove the user's agent.
bool bundle_exists(const std::string& bundle) {
    struct stat st {};
    if (::stat(bundle.c_str(), &st) == 0) {
        return true;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return false;
    }
    throw std::runtime_error(errno_message(errno, bundle));
}

bool lies_in_trash(const std::string& bundle) {
    return bundle.find("/.Trash/") != std::string::npos || bundle.ends_with("/.Trash");
}

// <home>/Library/LaunchAgents/<label>.plist, beside the configuration's
// <home>/Library/Application Support.
std::string agent_file_for(const ConfigManager& config) {
    const std::string library(parent_path(parent_path(config.config_dir())));
    return join_path(join_path(library, "LaunchAgents"), std::string(build::kAgentLabel) + ".plist");
}

} // namespace

BundleWatch::BundleWatch(std::string executable_path, const ConfigManager& config, HelperLog& log)
    : executable_path_(std::move(executable_path)), config_(config), log_(log) {}

void BundleWatch::check() {
    if (!is_packaged_executable(executable_path_)) {
        return;
    }
    try {
        const std::string bundle = bundle_path_of(executable_path_);
        if (bundle_exists(bundle) && !lies_in_trash(bundle)) {
            return;
        }
        log_.log_message("앱 번들이 삭제(또는 휴지통 이동)됨 — LaunchAgent 자가 제거 시작");
        remove_launch_agent();
    } catch (const std::exception& e) {
        log_.log_message(std::string("앱 번들 검사 오류(무시): ") + e.what());
        return;
    }
    log_.flush_everything();
    std::fflush(nullptr);
    // Folder threads are still running: end without running destructors under them.
    std::_Exit(0);
}

void BundleWatch::remove_launch_agent() {
    const std::string label = build::kAgentLabel;
    remove_user_unit_from_inside(label, kBootoutTimeLimit);
    // The stand-in that installed the agent lies beside the bundle; the search path
    // may name a folder that went away with the package. Missing or failing, the
    // agent file goes all the same.
    const std::string beside = standin_launchctl_for(executable_path_);
    const bool have_beside = !beside.empty() && ::access(beside.c_str(), X_OK) == 0;
    std::string ignored;
    run_command({have_beside ? beside : "launchctl", "bootout", launchctl_service_target(label)},
                kBootoutTimeLimit, &ignored);
    const std::string agent_file = agent_file_for(config_);
    // <home>/Library/LaunchAgents/<label>.plist
    const std::string home(parent_path(parent_path(parent_path(agent_file))));
    // Still loaded: its supervisor would outlive the helper and refuse a new install.
    launchd::stop_registered_job(launchd::job_dir(home, label));
    if (path_exists(agent_file)) {
        ::unlink(agent_file.c_str());
    }
    // The login item goes with the agent.
    make_login_items(home)->remove(label);
}

} // namespace sorvane
