/*
 * Runs the fake notification server as a child process and reads back what it recorded. The
 * constructor starts it and waits until the notification name has an owner on the session bus;
 * calls() then parses the record file anew each time, so callers can poll it.
 */
#include "tests/app/notify/notification_server_process.h"

#include "tests/support/test_files.h"

namespace sorvane::test {
namespace {

std::vector<std::string> server_argv(const std::string& record_path,
                                     const std::vector<std::string>& capabilities,
                                     NotificationServerProcess::Answers answers) {
    std::vector<std::string> argv{built_program("fake_notification_server")};
    if (answers == NotificationServerProcess::Answers::Never) {
        argv.push_back("--never-answer");
    }
    // The option has to come before this path, because the server looks for it only as its first
    // argument.
    argv.push_back(record_path);
    argv.insert(argv.end(), capabilities.begin(), capabilities.end());
    return argv;
}

bool name_has_owner() {
    return run_process({"/usr/bin/dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                        "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                        "string:org.freedesktop.Notifications"})
               .out.find("boolean true") != std::string::npos;
}

} // namespace

NotificationServerProcess::NotificationServerProcess(std::string record_path,
                                                     const std::vector<std::string>& capabilities,
                                                     Answers answers)
    : record_path_(std::move(record_path)), process_(server_argv(record_path_, capabilities, answers)) {
    // False if no owner appears within ten seconds; tests check it before they post.
    ready_ = wait_until(name_has_owner, std::chrono::seconds(10));
}

std::vector<nlohmann::json> NotificationServerProcess::calls() const {
    std::vector<nlohmann::json> out;
    for (const std::string& line : split_lines(read_text(record_path_))) {
        // Parsing without exceptions lets a line that is still being written be skipped and picked
        // up by a later call.
        nlohmann::json call = nlohmann::json::parse(line, nullptr, false);
        if (call.is_object()) {
            out.push_back(std::move(call));
        }
    }
    return out;
}

} // namespace sorvane::test
