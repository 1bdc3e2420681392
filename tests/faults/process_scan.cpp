/*
 * Lists the processes whose environment names a given home, and tells when a process started, both
 * by parsing text under /proc. The two functions share no state and read /proc again at every
 * call, so an answer describes one moment and can be out of date as soon as it is returned.
 */
#include "tests/faults/process_scan.h"

#include "tests/launchd/standin_fixture.h"
#include "tests/support/test_files.h"

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace sorvane::test {

std::vector<int> processes_of_home(const std::string& home) {
    const std::string wanted = "HOME=" + home;
    std::vector<int> found;
    // If /proc cannot be opened, the iterator starts at its end and the result is empty.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Process folders have names made of digits alone; /proc also holds names such as "self",
        // on which stoi would throw.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const int pid = std::stoi(name);
        if (pid == ::getpid() || !process_alive(pid)) {
            continue;
        }
        const std::string environment = read_text(entry.path().string() + "/environ");
        std::istringstream variables(environment);
        std::string variable;
        // The variables are separated by NUL bytes. Whole pieces are compared, so HOME=/tmp/a does
        // not match HOME=/tmp/ab.
        while (std::getline(variables, variable, '\0')) {
            if (variable == wanted) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

double process_start_seconds(int pid) {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    // The command name stands in parentheses and may itself contain spaces or ')', so counting
    // starts after the last one.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    // Fields after the command name: state is field 3, start time field 22.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22) {
            // The kernel gives the start in clock ticks: at 100 ticks a second, 12345 becomes
            // 123.45.
            return std::stod(field) / static_cast<double>(::sysconf(_SC_CLK_TCK));
        }
    }
    return -1;
}

} // namespace sorvane::test
