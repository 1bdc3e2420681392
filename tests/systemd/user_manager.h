// A systemd user manager of a test's own: /lib/systemd/systemd --user in a private
// mount namespace of the test process, where an empty folder covers /run/systemd
// (the manager wants /run/systemd/system) and the runtime folder is fresh. Every
// child the test starts afterwards meets this manager through XDG_RUNTIME_DIR.
#pragma once

#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"

#include <memory>
#include <string>
#include <vector>

namespace sorvane::test {

class UserManager {
public:
    UserManager();
    ~UserManager(); // ends the manager (as a logout does) and anything it left running
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // Enters the namespace; empty when that worked, else why it cannot here. Only the
    // calling thread enters it, and the threads it starts afterwards: call it before a
    // thread that runs systemctl (a window's agent thread) exists.
    std::string enter_namespace();
    // Starts the manager for `home` and waits until it is up; empty, or why not.
    std::string start(const std::string& home);
    // `systemctl --user exit` and the wait for the manager's end.
    bool exit_manager();

    ProcessResult systemctl(const std::vector<std::string>& args) const;
    // One property of a unit (`systemctl --user show --value`).
    std::string show(const std::string& unit, const std::string& property) const;
    // Also remembered, so that the fixture can end what a failed test left running.
    int main_pid(const std::string& unit);

    // What the manager said (without a journal it writes to its standard error).
    std::string log() const { return manager_ ? manager_->err() : std::string(); }

    const std::string& runtime_dir() const { return runtime_.path(); }

private:
    static void remove_cgroups(const std::string& dir);

    std::string cgroup_name_;
    bool covered_ = false; // /run/systemd is covered in this process's namespace
    TempDir run_systemd_;
    TempDir runtime_;
    std::unique_ptr<BackgroundProcess> manager_;
    std::vector<int> seen_pids_;
};

} // namespace sorvane::test
