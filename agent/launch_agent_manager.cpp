#include "agent/launch_agent_manager.h"

#include "agent/agent_log_reader.h"
#include "agent/plist_writer.h"
#include "agent/systemd_user_agent.h"
#include "platform/launchd/job_registry.h"
#include "platform/login_items.h"
#include "platform/systemd_user.h"
#include "platform/xdg_autostart.h"
#include "shared/build_settings.h"
#include "shared/bundle_layout.h"
#include "shared/command_runner.h"
#include "shared/file_io.h"
#include "shared/launch_agent_paths.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace sorvane {
namespace {

constexpr const char* kOutLogName = "launch_agent_out.log";
constexpr const char* kErrorLogName = "launch_agent_error.log";
// The earlier release's agent, removed when a manager is made.
const std::string kLegacyPlistLabel = build::kLegacyAgentLabel;
const std::string kLegacyPlistName = kLegacyPlistLabel + ".plist";

// Creates one level only, so a missing parent is an error. An existing directory, also one reached
// through a symbolic link, is accepted; a plain file of that name is not.
void make_launch_agents_dir(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0755) == 0) {
        return;
    }
    // Saved at once, because stat may overwrite errno and the exception must carry mkdir's reason.
    const int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return;
    }
    throw std::system_error(error, std::generic_category(), errno_message(error, dir));
}

// A file that is already gone also throws, so the caller checks first that it exists.
void remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0) {
        throw std::runtime_error(errno_message(errno, path));
    }
}

} // namespace

// Status 1 makes a time-out look like an ordinary failed run, so callers need no separate test: a
// bootout that hangs falls back to unload. With the default of 15 the text ends in "(15s)".
TimeoutResult::TimeoutResult(int timeout_seconds) {
    returncode = 1;
    stderr_text = "launchctl 실행 시간 초과 (" + std::to_string(timeout_seconds) + "s)";
}

LaunchAgentManager::LaunchAgentManager() : LaunchAgentManager(home_directory(), running_executable_path()) {}

LaunchAgentManager::LaunchAgentManager(const std::string& home_folder, const std::string& executable_path,
                                       std::ostream& out, int timeout_seconds)
    : config_manager_(home_folder, &out), home_(home_folder),
      launch_agents_dir_(launch_agents_dir_for(home_folder)), plist_label_(build::kAgentLabel),
      plist_name_(plist_label_ + ".plist"), plist_path_(join_path(launch_agents_dir_, plist_name_)),
      executable_path_(executable_path), out_(out), timeout_seconds_(timeout_seconds),
      login_items_(make_login_items(home_folder)) {
    make_launch_agents_dir(launch_agents_dir_);
    cleanup_legacy_launch_agent();
    if (user_manager_running(std::chrono::seconds(timeout_seconds_))) {
        systemd_ = std::make_unique<SystemdUserAgent>(config_manager_, home_, plist_label_, helper_path(),
                                                      timeout_seconds_);
        move_standin_agent_over();
    }
}

// Defined here because the unique_ptr must see the full LoginItems, which the header only
// forward-declares.
LaunchAgentManager::~LaunchAgentManager() = default;

std::string LaunchAgentManager::domain_target() const {
    return launchctl_domain_target();
}

std::string LaunchAgentManager::service_target() const {
    std::string label = plist_name_;
    for (auto at = label.find(".plist"); at != std::string::npos; at = label.find(".plist")) {
        label.erase(at, 6);
    }
    return domain_target() + "/" + label;
}

LaunchctlResult LaunchAgentManager::run_launchctl(const std::vector<std::string>& args) const {
    return run_launchctl(args, timeout_seconds_);
}

std::string LaunchAgentManager::launchctl_program() const {
    const std::string beside = standin_launchctl_for(executable_path_);
    // A file beside the bundle that exists but is not executable is passed over in favour of the
    // search path.
    if (!beside.empty() && ::access(beside.c_str(), X_OK) == 0) {
        return beside;
    }
    std::string found = find_on_search_path("launchctl");
    if (!found.empty()) {
        return found;
    }
    if (beside.empty()) {
        throw std::runtime_error("launchctl을 찾을 수 없습니다: PATH에 없습니다");
    }
    throw std::runtime_error("launchctl을 찾을 수 없습니다: '" + beside + "'에도 PATH에도 없습니다");
}

LaunchctlResult LaunchAgentManager::run_launchctl(const std::vector<std::string>& args,
                                                  int timeout_seconds) const {
    std::vector<std::string> argv{launchctl_program()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string error;
    const std::optional<CommandResult> run = run_command(argv, std::chrono::seconds(timeout_seconds), &error);
    if (!run) {
        throw std::runtime_error(error); // ends the operation with its failure text
    }
    if (run->timed_out) {
        // Returning this as the base type loses nothing, as TimeoutResult adds no fields.
        return TimeoutResult(timeout_seconds);
    }
    return LaunchctlResult{run->returncode, run->out, run->err};
}

std::string LaunchAgentManager::helper_path() const {
    return helper_path_for(executable_path_);
}

Json LaunchAgentManager::create_plist_content() const {
    const std::string& config_dir = config_manager_.config_dir();
    Json plist = Json::object();
    plist["EnvironmentVariables"] = Json{{"PATH", "/usr/local/bin:/usr/bin:/bin"}};
    // The helper removes the login item itself when its bundle is gone: it must look
    // where this session put it.
    const std::string config_home = xdg_config_home(home_);
    if (config_home != join_path(home_, ".config")) {
        plist["EnvironmentVariables"]["XDG_CONFIG_HOME"] = config_home;
    }
    plist["KeepAlive"] = Json{{"SuccessfulExit", false}};
    plist["Label"] = plist_label_;
    plist["ProcessType"] = "Background";
    plist["ProgramArguments"] = Json::array({helper_path()});
    plist["RunAtLoad"] = true;
    plist["StandardErrorPath"] = join_path(config_dir, kErrorLogName);
    plist["StandardOutPath"] = join_path(config_dir, kOutLogName);
    plist["ThrottleInterval"] = 5;
    plist["WorkingDirectory"] = home_;
    return plist;
}

void LaunchAgentManager::write_plist() const {
    std::string error;
    const std::optional<std::string> text = render_plist_xml(create_plist_content(), &error);
    // Written beside and renamed over, so launchd never reads half a file.
    if (!text || !replace_file_synced(plist_path_, *text, &error)) {
        throw std::runtime_error(error);
    }
}

void LaunchAgentManager::add_login_item(const std::string& launchctl) {
    const std::string login_step = join_path(parent_path(launchctl), "launchd-login");
    login_items_->add(plist_label_, {login_step});
}

LaunchctlResult LaunchAgentManager::register_agent() {
    LaunchctlResult result = run_launchctl({"bootstrap", domain_target(), plist_path_});
    if (result.returncode == 0) {
        return result;
    }
    result = run_launchctl({"load", plist_path_});
    if (result.returncode != 0) {
        return result;
    }
    const LaunchctlResult listed = run_launchctl({"list", plist_label_});
    if (listed.returncode == 0) {
        return result;
    }
    LaunchctlResult failed = result;
    failed.returncode = listed.returncode;
    if (failed.stderr_text.empty()) {
        failed.stderr_text = listed.stderr_text;
    }
    return failed;
}

OperationResult LaunchAgentManager::install_launch_agent() {
    if (systemd_) {
        return systemd_->install();
    }
    try {
        uninstall_launch_agent();
        const std::string helper = helper_path();
        if (!path_exists(helper)) {
            return {false, "Helper 파일을 찾을 수 없습니다: " + helper};
        }
        // Without launchctl nothing is written: no property list, no login item.
        const std::string launchctl = launchctl_program();
        write_plist();
        try {
            add_login_item(launchctl);
        } catch (const std::exception&) {
            ::unlink(plist_path_.c_str());
            throw;
        }
        const LaunchctlResult registered = register_agent();
        if (registered.returncode == 0) {
            config_manager_.set_launch_agent_enabled(true);
            return {true, "Launch Agent가 성공적으로 설치되었습니다."};
        }
        return {false, "Launch Agent 로드 실패: " + registered.stderr_text};
    } catch (const std::exception& e) {
        return {false, std::string("Launch Agent 설치 실패: ") + e.what()};
    }
}

OperationResult LaunchAgentManager::uninstall_launch_agent() {
    if (systemd_) {
        return systemd_->uninstall();
    }
    return uninstall_standin_agent();
}

bool LaunchAgentManager::standin_has_agent_loaded() const {
    return launchd::is_registered(launchd::job_dir(home_, plist_label_));
}

OperationResult LaunchAgentManager::uninstall_standin_agent() {
    try {
        if (path_exists(plist_path_)) {
            if (run_launchctl({"bootout", service_target()}).returncode != 0) {
                run_launchctl({"unload", plist_path_});
            }
            remove_file(plist_path_);
        } else if (standin_has_agent_loaded()) {
            // Its property list went (the helper's self-removal, say) but the stand-in
            // still holds the label: it would refuse the next bootstrap.
            run_launchctl({"bootout", service_target()});
        }
        login_items_->remove(plist_label_);
        // The agent is gone, but a switch that still reads "on" would reinstall it at
        // the next start: a flag that could not be saved is a failed removal.
        if (!config_manager_.set_launch_agent_enabled(false)) {
            return {false, "Launch Agent 제거 실패: 설정 저장 실패"};
        }
        return {true, "Launch Agent가 성공적으로 제거되었습니다."};
    } catch (const std::exception& e) {
        return {false, std::string("Launch Agent 제거 실패: ") + e.what()};
    }
}

OperationResult LaunchAgentManager::restart_launch_agent() {
    if (systemd_) {
        return systemd_->restart();
    }
    try {
        if (path_exists(plist_path_)) {
            if (run_launchctl({"bootout", service_target()}).returncode != 0) {
                run_launchctl({"unload", plist_path_});
            }
        }
        const LaunchctlResult registered = register_agent();
        if (registered.returncode == 0) {
            // An agent installed before login items existed gains its entry here.
            add_login_item(launchctl_program());
            return {true, "Launch Agent가 재시작되었습니다."};
        }
        return {false, "Launch Agent 재시작 실패: " + registered.stderr_text};
    } catch (const std::exception& e) {
        return {false, std::string("Launch Agent 재시작 실패: ") + e.what()};
    }
}

bool LaunchAgentManager::is_launch_agent_running() {
    if (systemd_) {
        return systemd_->is_running();
    }
    try {
        return run_launchctl({"list", plist_label_}).returncode == 0;
    } catch (const std::exception&) {
        return false;
    }
}

LaunchAgentStatus LaunchAgentManager::status() {
    LaunchAgentStatus result;
    result.script_path = helper_path();
    result.installed = systemd_ ? systemd_->is_installed() : path_exists(plist_path_);
    result.running = is_launch_agent_running();
    result.enabled_in_config = config_manager_.is_launch_agent_enabled();
    result.plist_path = systemd_ ? systemd_->unit_path() : plist_path_;
    result.supervisor = systemd_ ? "systemd 사용자 관리자" : "launchd 대체 프로그램";
    return result;
}

LaunchAgentLogs LaunchAgentManager::logs(int lines) {
    LaunchAgentLogs result;
    auto read_into = [&](const std::string& path, std::vector<std::string>& sink) {
        std::string error;
        std::optional<std::vector<std::string>> read = read_last_lines(path, lines, &error);
        if (!read) {
            print("로그 조회 실패: " + error);
            return false;
        }
        sink = std::move(*read);
        return true;
    };
    // The first log that cannot be read ends the query.
    const std::string& config_dir = config_manager_.config_dir();
    if (read_into(join_path(config_dir, kOutLogName), result.stdout_lines) &&
        read_into(join_path(config_dir, kErrorLogName), result.stderr_lines)) {
        read_into(config_manager_.log_file_path(), result.app_log);
    }
    return result;
}

void LaunchAgentManager::cleanup_legacy_launch_agent() {
    const std::string legacy_plist = join_path(launch_agents_dir_, kLegacyPlistName);
    if (!path_exists(legacy_plist)) {
        return;
    }
    try {
        run_launchctl({"bootout", domain_target() + "/" + kLegacyPlistLabel});
        run_launchctl({"unload", legacy_plist});
    } catch (const std::exception&) {
        // launchctl could not be started: the file is removed all the same.
    }
    if (::unlink(legacy_plist.c_str()) == 0) {
        print("구버전 LaunchAgent 제거: " + legacy_plist);
    }
}

void LaunchAgentManager::move_standin_agent_over() {
    if (!path_exists(plist_path_) && !standin_has_agent_loaded()) {
        return;
    }
    const bool was_on = config_manager_.is_launch_agent_enabled();
    if (!uninstall_standin_agent().success) {
        return; // tried again at the next start
    }
    if (was_on) {
        const OperationResult moved = systemd_->install();
        print(moved.success ? "LaunchAgent를 systemd 사용자 유닛으로 옮김: " + systemd_->unit_path()
                            : moved.message);
    }
}

void LaunchAgentManager::print(const std::string& line) const {
    out_ << (line + "\n") << std::flush;
}

} // namespace sorvane
