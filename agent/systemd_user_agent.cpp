#include "agent/systemd_user_agent.h"

#include "platform/systemd_user.h"
#include "shared/file_io.h"
#include "shared/paths.h"
#include "shared/system_error.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace sorvane {
namespace {

// "Key=value" lines of systemctl show.
std::string shown_value(const std::string& text, const std::string& key) {
    const std::string prefix = key + "=";
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        if (line.starts_with(prefix)) {
            return std::string(line.substr(prefix.size()));
        }
        start = end + 1;
    }
    return {};
}

} // namespace

SystemdUserAgent::SystemdUserAgent(ConfigManager& config, const std::string& home, const std::string& label,
                                   std::string helper_path, int timeout_seconds)
    : config_(config), unit_(systemd_unit_name(label)), unit_path_(systemd_user_unit_path(home, label)),
      helper_path_(std::move(helper_path)), timeout_seconds_(timeout_seconds) {}

bool SystemdUserAgent::is_installed() const {
    return path_exists(unit_path_);
}

CommandResult SystemdUserAgent::systemctl(const std::vector<std::string>& args) const {
    std::string error;
    const auto run = run_systemctl(args, std::chrono::seconds(timeout_seconds_), &error);
    if (!run) {
        throw std::runtime_error(error);
    }
    if (run->timed_out) {
        return CommandResult{1, "", "systemctl 실행 시간 초과 (" + std::to_string(timeout_seconds_) + "s)",
                             true};
    }
    return *run;
}

std::string SystemdUserAgent::unit_text() const {
    HelperUnit unit{helper_path_, config_.checked_folders()};
    unit.writable_folders.push_back(config_.config_dir());
    // The central log may be configured to lie elsewhere; the helper must reach it.
    const std::string log_folder(parent_path(config_.log_file_path()));
    if (!log_folder.empty() && log_folder != config_.config_dir()) {
        unit.writable_folders.push_back(log_folder);
    }
    std::string error;
    const auto text = render_helper_unit(unit, &error);
    if (!text) {
        throw std::runtime_error(error);
    }
    return *text;
}

void SystemdUserAgent::write_unit() const {
    const std::string text = unit_text();
    std::error_code ec;
    std::filesystem::create_directories(std::string(parent_path(unit_path_)), ec);
    if (ec) {
        throw std::runtime_error(errno_message(ec.value(), std::string(parent_path(unit_path_))));
    }
    // Written beside and renamed over: the manager never reads half a unit.
    std::string error;
    if (!replace_file_synced(unit_path_, text, &error)) {
        throw std::runtime_error(error);
    }
}

OperationResult SystemdUserAgent::install() {
    try {
        uninstall();
        if (!path_exists(helper_path_)) {
            return {false, "Helper 파일을 찾을 수 없습니다: " + helper_path_};
        }
        write_unit();
        systemctl({"daemon-reload"});
        const CommandResult enabled = systemctl({"enable", "--now", unit_});
        if (enabled.returncode != 0) {
            return {false, "Launch Agent 로드 실패: " + enabled.err};
        }
        config_.set_launch_agent_enabled(true);
        return {true, "Launch Agent가 성공적으로 설치되었습니다."};
    } catch (const std::exception& e) {
        return {false, std::string("Launch Agent 설치 실패: ") + e.what()};
    }
}

OperationResult SystemdUserAgent::uninstall() {
    try {
        if (is_installed()) {
            systemctl({"disable", "--now", unit_});
            if (::unlink(unit_path_.c_str()) != 0 && errno != ENOENT) {
                throw std::runtime_error(errno_message(errno, unit_path_));
            }
            systemctl({"daemon-reload"});
        } else {
            // A unit still running although its file is gone is stopped all the same.
            systemctl({"stop", unit_});
        }
        if (!config_.set_launch_agent_enabled(false)) {
            return {false, "Launch Agent 제거 실패: 설정 저장 실패"};
        }
        return {true, "Launch Agent가 성공적으로 제거되었습니다."};
    } catch (const std::exception& e) {
        return {false, std::string("Launch Agent 제거 실패: ") + e.what()};
    }
}

OperationResult SystemdUserAgent::restart() {
    try {
        if (is_installed()) {
            write_unit();
            systemctl({"daemon-reload"});
        }
        const CommandResult restarted = systemctl({"restart", unit_});
        if (restarted.returncode != 0) {
            return {false, "Launch Agent 재시작 실패: " + restarted.err};
        }
        return {true, "Launch Agent가 재시작되었습니다."};
    } catch (const std::exception& e) {
        return {false, std::string("Launch Agent 재시작 실패: ") + e.what()};
    }
}

bool SystemdUserAgent::is_running() {
    try {
        const CommandResult shown =
            systemctl({"show", "--property=ActiveState", "--property=MainPID", unit_});
        if (shown.returncode != 0) {
            return false;
        }
        const std::string state = shown_value(shown.out, "ActiveState");
        // "activating" covers the wait before an automatic restart.
        return (state == "active" && shown_value(shown.out, "MainPID") != "0") || state == "activating" ||
               state == "reloading";
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace sorvane
