#include "tests/launchd/standin_fixture.h"

#include "agent/plist_writer.h"
#include "tests/support/test_files.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

namespace sorvane::test {

std::string standin_dir() {
    const char* dir = std::getenv("SORVANE_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/launchd";
}

std::vector<std::string> standin_env(const std::string& home) {
    const char* path = std::getenv("PATH");
    return {"HOME=" + home, "PATH=" + standin_dir() + ":" + (path ? path : "/usr/bin:/bin")};
}

ProcessResult launchctl(const std::string& home, const std::vector<std::string>& args) {
    std::vector<std::string> argv{standin_dir() + "/launchctl"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, ProcessOptions{standin_env(home), "", "", std::chrono::seconds(40)});
}

std::string gui_domain() {
    return "gui/" + std::to_string(::getuid());
}
std::string gui_service(const std::string& label) {
    return gui_domain() + "/" + label;
}

namespace {
// Reads lines such as "LastExitStatus" = 768; and gives 768. A missing key and a real 0 look the
// same.
int listed_number(const std::string& output, const std::string& key) {
    std::smatch match;
    const std::regex pattern("\"" + key + "\" = (-?[0-9]+);");
    return std::regex_search(output, match, pattern) ? std::stoi(match[1]) : 0;
}
} // namespace

int listed_pid(const std::string& list_output) {
    return listed_number(list_output, "PID");
}
int listed_exit_status(const std::string& list_output) {
    return listed_number(list_output, "LastExitStatus");
}

bool process_alive(int pid) {
    if (pid <= 0) {
        return false;
    }
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself contain spaces or a ')', so the last
    // one is sought; the state letter follows two characters on.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) {
        return false;
    }
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

std::string write_job(const std::string& folder, const std::string& label, const std::string& script,
                      const Json& extra) {
    Json plist = Json::object();
    plist["Label"] = label;
    plist["ProgramArguments"] = Json::array({"/bin/sh", "-c", script});
    plist["RunAtLoad"] = true;
    // Applied after the defaults, so {"RunAtLoad": false} replaces the true above.
    for (const auto& item : extra.items()) {
        plist[item.key()] = item.value();
    }
    const std::string path = folder + "/" + label + ".plist";
    std::string error;
    const std::optional<std::string> xml = render_plist_xml(plist, &error);
    // An ASSERT cannot be used in a function that returns a value; after a failure an empty file
    // is written.
    EXPECT_TRUE(xml) << error;
    write_text(path, xml.value_or(""));
    return path;
}

} // namespace sorvane::test
