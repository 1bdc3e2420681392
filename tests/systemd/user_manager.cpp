#include "tests/systemd/user_manager.h"

#include "shared/command_runner.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {

using namespace std::chrono_literals;

UserManager::UserManager() : cgroup_name_("sorvane-user-manager-" + std::to_string(::getpid())) {}

UserManager::~UserManager() {
    if (manager_ && manager_->running()) {
        exit_manager();
    }
    // A manager that did not end in time leaves its services behind: end them here,
    // not in the next test.
    for (const int pid : seen_pids_) {
        ::kill(pid, SIGKILL);
    }
    // The process stays in its namespace: uncovered, the next test of the same process
    // can cover /run/systemd again (over a removed folder it could not).
    if (covered_) {
        ::umount2("/run/systemd", MNT_DETACH);
    }
    for (const char* hierarchy : {"/sys/fs/cgroup/systemd", "/sys/fs/cgroup/unified", "/sys/fs/cgroup"}) {
        remove_cgroups(std::string(hierarchy) + "/" + cgroup_name_);
    }
}

void UserManager::remove_cgroups(const std::string& dir) {
    std::error_code ec;
    std::vector<std::string> children;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_directory(ec)) {
            children.push_back(entry.path().string());
        }
    }
    for (const auto& child : children) {
        remove_cgroups(child);
    }
    ::rmdir(dir.c_str()); // a cgroup with processes left stays
}

std::string UserManager::enter_namespace() {
    if (::access("/lib/systemd/systemd", X_OK) != 0) {
        return "no /lib/systemd/systemd on this machine";
    }
    struct stat st {};
    if (::stat("/run/systemd", &st) != 0 || !S_ISDIR(st.st_mode)) {
        return "no /run/systemd folder to cover in a private mount namespace";
    }
    if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("a private mount namespace is not allowed here (unshare: ") +
               std::strerror(errno) + ")";
    }
    // Private first, so that the cover below never reaches the machine's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return std::string("mounts cannot be made private here: ") + std::strerror(errno);
    }
    if (::mkdir((run_systemd_.path() + "/system").c_str(), 0755) != 0 ||
        ::mount(run_systemd_.path().c_str(), "/run/systemd", nullptr, MS_BIND, nullptr) != 0) {
        return std::string("/run/systemd cannot be covered: ") + std::strerror(errno);
    }
    covered_ = true;
    ::chmod(runtime_.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    return {};
}

std::string UserManager::start(const std::string& home) {
    // A manager runs its units in cgroups below its own. Each manager gets a cgroup of
    // its own, or managers of tests running side by side would share (and stop) the
    // same unit's cgroup.
    const std::string script = "for h in /sys/fs/cgroup/systemd /sys/fs/cgroup/unified /sys/fs/cgroup; do"
                               "  [ -e \"$h/cgroup.procs\" ] && mkdir -p \"$h/$1\" &&"
                               "  echo $$ >\"$h/$1/cgroup.procs\";"
                               "done 2>/dev/null; exec /lib/systemd/systemd --user";
    manager_ = std::make_unique<BackgroundProcess>(
        std::vector<std::string>{"/bin/sh", "-c", script, "sh", cgroup_name_},
        ProcessOptions{{"HOME=" + home, "XDG_RUNTIME_DIR=" + runtime_dir()}, "", "", 600s});
    ProcessResult asked;
    const bool up = wait_until(
        [&] {
            asked = systemctl({"is-system-running"});
            return asked.out == "running\n" || asked.out == "degraded\n";
        },
        20s);
    if (!up) {
        return "the user manager did not come up (" + asked.out + asked.err + "): " + manager_->err();
    }
    return {};
}

bool UserManager::exit_manager() {
    systemctl({"exit"});
    return manager_->wait(20s);
}

ProcessResult UserManager::systemctl(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{find_on_search_path("systemctl"), "--user"};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, ProcessOptions{{"XDG_RUNTIME_DIR=" + runtime_dir()}, "", "", 30s});
}

std::string UserManager::show(const std::string& unit, const std::string& property) const {
    std::string value = systemctl({"show", "--property=" + property, "--value", unit}).out;
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

int UserManager::main_pid(const std::string& unit) {
    const std::string value = show(unit, "MainPID");
    const int pid = value.empty() ? 0 : std::atoi(value.c_str());
    if (pid > 0) {
        seen_pids_.push_back(pid);
    }
    return pid;
}

} // namespace sorvane::test
