#include "platform/xdg_autostart.h"

#include "shared/file_io.h"
#include "shared/log_format.h"
#include "shared/paths.h"
#include "shared/system_error.h"
#include "shared/unicode_names.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace sorvane {
namespace {

// Inside a quoted argument the Exec key escapes these four with a backslash.
std::string quote_argument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// A desktop file's string value: backslash, line breaks and tabs escaped; "%" is the
// Exec key's field-code mark and is doubled there.
std::string escape_value(const std::string& value, bool exec_key = true) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '%':
            escaped += exec_key ? "%%" : "%";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// GLib, which GNOME's session uses, looks the program up before it undoes "%%", and
// reads values as UTF-8 only: such an entry would never start anything.
void check_desktop_can_run(const std::vector<std::string>& command) {
    const std::string& program = command.empty() ? std::string() : command.front();
    if (program.find('%') != std::string::npos) {
        throw std::runtime_error("자동 시작 항목을 만들 수 없습니다: 프로그램 경로에 '%'가 있으면 데스크톱이 "
                                 "실행하지 않습니다: " +
                                 log_safe_text(program));
    }
    for (const std::string& argument : command) {
        if (!is_valid_utf8(argument)) {
            throw std::runtime_error("자동 시작 항목을 만들 수 없습니다: UTF-8이 아닌 경로는 데스크톱이 읽지 "
                                     "않습니다: " +
                                     log_safe_text(argument));
        }
    }
}

} // namespace

std::string xdg_config_home(const std::string& home) {
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    // A relative value does not count: desktops ignore it too.
    if (configured != nullptr && configured[0] == '/') {
        return configured;
    }
    return join_path(home, ".config");
}

std::string desktop_string_value(const std::string& value) {
    return escape_value(value, false);
}

// Quoting must come before escaping, because a reader undoes them in the opposite order. The
// argument a$b becomes "a\$b" and then "a\\$b"; 50% becomes "50%%".
std::string desktop_exec_line(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& argument : command) {
        // Even an empty argument is quoted to two characters, so `line` is empty only before the
        // first argument and no separating space is lost.
        line += (line.empty() ? "" : " ") + quote_argument(argument);
    }
    return escape_value(line);
}

std::string render_autostart_entry(const std::vector<std::string>& command) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Sorvane login step\n"
           "Name[ko]=소르바네 로그인 단계\n"
           "Comment=Starts Sorvane's background helper when you log in\n"
           "Comment[ko]=로그인할 때 소르바네의 백그라운드 도우미를 시작합니다\n" +
           // Without its program (the package removed) the desktop skips the entry.
           (command.empty() ? std::string() : "TryExec=" + desktop_string_value(command.front()) + "\n") +
           "Exec=" + desktop_exec_line(command) +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string autostart_entry_path(const std::string& home, const std::string& label) {
    return join_path(join_path(xdg_config_home(home), "autostart"), label + ".desktop");
}

XdgAutostart::XdgAutostart(std::string home) : home_(std::move(home)) {}

void XdgAutostart::add(const std::string& label, const std::vector<std::string>& command) {
    check_desktop_can_run(command);
    const std::string path = autostart_entry_path(home_, label);
    std::error_code ec;
    std::filesystem::create_directories(std::string(parent_path(path)), ec);
    if (ec) {
        throw std::runtime_error(errno_message(ec.value(), std::string(parent_path(path))));
    }
    // Written beside and renamed over: a login never reads half an entry.
    std::string error;
    if (!replace_file_synced(path, render_autostart_entry(command), &error)) {
        throw std::runtime_error(error);
    }
}

// unlink fails when the entry does not exist, and that result is ignored because removing an
// absent item is allowed.
void XdgAutostart::remove(const std::string& label) {
    ::unlink(autostart_entry_path(home_, label).c_str());
}

std::unique_ptr<LoginItems> make_login_items(const std::string& home) {
    return std::make_unique<XdgAutostart>(home);
}

} // namespace sorvane
