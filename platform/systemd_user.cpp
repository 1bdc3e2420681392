#include "platform/systemd_user.h"

#include "platform/xdg_autostart.h"
#include "shared/log_format.h"
#include "shared/paths.h"
#include "shared/unicode_names.h"

#include <string_view>

namespace sorvane {
namespace {

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

bool has_dot_component(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::string systemd_unit_name(const std::string& label) {
    return label + ".service";
}

std::string systemd_user_unit_path(const std::string& home, const std::string& label) {
    return join_path(join_path(xdg_config_home(home), "systemd/user"), systemd_unit_name(label));
}

std::optional<CommandResult> run_systemctl(const std::vector<std::string>& args,
                                           std::chrono::milliseconds timeout, std::string* error) {
    std::vector<std::string> argv{"systemctl", "--user"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_command(argv, timeout, error);
}

bool user_manager_running(std::chrono::milliseconds timeout) {
    std::string error;
    const auto run = run_systemctl({"is-system-running"}, timeout, &error);
    if (!run || run->timed_out) {
        return false;
    }
    const std::string state = trimmed(run->out);
    return state == "running" || state == "degraded";
}

std::optional<std::string> unit_file_path_word(const std::string& path, std::string* error) {
    auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        *error = "systemd 유닛에 쓸 수 없는 경로입니다 (" + why + "): " + log_safe_text(path);
        return std::nullopt;
    };
    if (!path.starts_with('/')) {
        return refuse("절대 경로가 아님");
    }
    if (!is_valid_utf8(path)) {
        return refuse("UTF-8이 아닌 바이트");
    }
    if (has_dot_component(path)) {
        return refuse("'.' 또는 '..' 경로 구성 요소");
    }
    std::string word = "\"";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return refuse("제어 문자");
        }
        if (c == '"' || c == '\\') {
            word += '\\';
        } else if (c == '%') {
            word += '%'; // a specifier mark: "%%" is a literal percent sign
        }
        word += c;
    }
    return word + "\"";
}

std::optional<std::string> unit_file_program_word(const std::string& path, std::string* error) {
    // systemd refuses these in the name of a program it runs, however they are escaped.
    if (path.find_first_of("\\\"'") != std::string::npos) {
        *error = "systemd 유닛에 쓸 수 없는 경로입니다 (실행 파일 이름의 \\, \", '): " + log_safe_text(path);
        return std::nullopt;
    }
    // "$" stays: systemd expands variables in the arguments, never in the program.
    return unit_file_path_word(path, error);
}

std::optional<std::string> render_helper_unit(const HelperUnit& unit, std::string* error) {
    const auto exec = unit_file_program_word(unit.helper_path, error);
    if (!exec) {
        return std::nullopt;
    }
    std::string writable;
    for (const std::string& folder : unit.writable_folders) {
        // "-": a watched folder that is gone must not keep the helper from starting.
        const auto word = unit_file_path_word(folder, error);
        if (!word) {
            return std::nullopt;
        }
        writable += " \"-" + word->substr(1);
    }
    return "[Unit]\n"
           "Description=Sorvane background helper\n"
           "\n"
           "[Service]\n"
           "Type=simple\n"
           "ExecStart=" +
           *exec +
           "\n"
           "WorkingDirectory=~\n"
           "Environment=PATH=/usr/local/bin:/usr/bin:/bin\n"
           "Restart=on-failure\n"
           "RestartSec=5\n"
           "Nice=10\n"
           "IOSchedulingClass=idle\n"
           "NoNewPrivileges=yes\n"
           "ProtectSystem=strict\n"
           "ProtectHome=read-only\n"
           "ReadWritePaths=" +
           writable.substr(writable.empty() ? 0 : 1) +
           "\n"
           "\n"
           "[Install]\n"
           "WantedBy=default.target\n";
}

void remove_user_unit_from_inside(const std::string& label, std::chrono::milliseconds timeout) {
    const std::string unit = systemd_unit_name(label);
    std::string error;
    const auto shown = run_systemctl({"show", "--property=FragmentPath", "--value", unit}, timeout, &error);
    if (!shown || shown->timed_out || shown->returncode != 0) {
        return;
    }
    const std::string unit_file = trimmed(shown->out);
    if (unit_file.empty()) {
        return; // the manager does not know the unit
    }
    // The helper's home is read-only to it, and stopping the unit ends the helper: the
    // manager runs the removal in a unit of its own. Names reach the shell as
    // arguments, never as script text.
    run_command({"systemd-run", "--user", "--collect", "--quiet", "--", "/bin/sh", "-c",
                 "systemctl --user disable --now -- \"$1\"; rm -f -- \"$2\"; systemctl --user daemon-reload",
                 "sh", unit, unit_file},
                timeout, &error);
}

} // namespace sorvane
