/*
 * Carries out launchctl's sub-commands and the login step. Loading and unloading meet in load_job
 * and unload_job, which the commands wrap with their own texts and exit statuses. A job's state
 * lives in its folder: a registration lock shows that it is loaded, and a status file gives its
 * supervisor, pid and last exit. Loading takes the lock, clears the old status and starts a
 * supervisor that keeps the lock. Unloading signals that supervisor and waits for the registration
 * to disappear.
 */
#include "platform/launchd/launchctl_commands.h"

#include "platform/launchd/job_definition.h"
#include "platform/launchd/job_registry.h"
#include "platform/launchd/job_supervisor.h"
#include "shared/launch_agent_paths.h"
#include "shared/paths.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace sorvane::launchd {
namespace {

using namespace std::chrono_literals;

// A status of 0 means success, and `detail` then holds the job's label; otherwise `detail` holds
// the reason. The launchctl commands look only at `status` and print fixed texts, while run_login
// prints `detail`.
struct Outcome {
    int status = 0;
    std::string detail; // for the login step's report
};

// Polls every 20 ms. The condition is tested before the deadline, so it runs at least once even
// with a zero timeout, and once more after the last sleep. Callers also use the condition to store
// the status they read, so it may have side effects.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// launchd refuses property lists that someone else could have changed.
bool has_safe_owner(const std::string& plist, std::string* detail) {
    struct stat st {};
    if (::stat(plist.c_str(), &st) != 0) {
        *detail = "cannot read " + plist;
        return false;
    }
    // The owner must be this user or root, and neither group nor others may write. Mode 0644
    // passes; 0664 is refused because the group write bit 0020 remains after masking. stat()
    // follows symbolic links, so the target of a linked plist is what counts.
    if ((st.st_uid != ::getuid() && st.st_uid != 0) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        *detail = "dubious ownership or permissions on " + plist;
        return false;
    }
    return true;
}

// The supervisor did not answer in time: the job's process group and the supervisor
// are killed, from a status read anew under the status lock, so that neither a job
// that has meanwhile ended (pid 0, which kill() would take for the caller's own
// group) nor a reaped one is ever signalled.
void force_stop(const std::string& dir) {
    const int lock = lock_job_status(dir, LOCK_SH, 2s);
    if (lock < 0) {
        // The supervisor is stuck in the middle of a reap: the job's pid cannot be
        // trusted, the supervisor itself can still be stopped.
        if (const auto status = read_job_status(dir)) {
            signal_supervisor(dir, status->supervisor, SIGKILL);
        }
        return;
    }
    // Registration is checked again under the lock because a status file alone does not prove that
    // the job is still loaded.
    if (const auto status = read_job_status(dir); status && is_registered(dir)) {
        // A negative pid addresses the whole process group, so children the job left in its group
        // are killed with it.
        if (status->pid > 0) {
            ::kill(-status->pid, SIGKILL);
        }
        signal_supervisor(dir, status->supervisor, SIGKILL);
    }
    ::close(lock);
}

// Checks the file, parses it, takes the registration lock and only then touches the job's folder.
// Each failure up to that point leaves a job already loaded under the same label undisturbed.
Outcome load_job(const std::string& plist, const std::string& home) {
    std::string detail;
    if (!has_safe_owner(plist, &detail)) {
        return {kInputOutputError, detail};
    }
    const auto job = read_job_definition(plist, &detail);
    if (!job) {
        return {kInputOutputError, detail};
    }
    const std::string dir = job_dir(home, job->label);
    // The lock decides between two loads of one label at the same time: whoever fails to get it
    // reports the job as already loaded.
    const int lock_fd = try_lock_registration(dir);
    if (lock_fd < 0) {
        return {kInputOutputError, job->label + " is already loaded"};
    }
    // Done only while holding the lock, since the file would otherwise belong to a running job. An
    // old status left in place could be taken by unload_job or list for the new supervisor's, with
    // pids that no longer apply.
    remove_job_status(dir);
    // The supervisor holds on to the registration lock, so closing this process's descriptor
    // afterwards does not unload the job.
    const bool started = start_supervisor(*job, dir, home, lock_fd, &detail);
    ::close(lock_fd);
    if (!started) {
        return {kInputOutputError, detail};
    }
    return {0, job->label};
}

// Asks the job's supervisor to stop it and waits until it has, unless the caller is
// part of the job itself, which cannot wait for its own end.
Outcome unload_job(const std::string& label, const std::string& home) {
    const std::string dir = job_dir(home, label);
    if (!is_registered(dir)) {
        return {kNoSuchProcess, label + " is not loaded"};
    }
    std::optional<JobStatus> status;
    // A supervisor that is just starting writes its status a moment later.
    wait_for([&] { return (status = read_job_status(dir)).has_value() || !is_registered(dir); }, 2s);
    // If the registration vanished during the wait, the job ended by itself and there is nothing
    // left to stop, which counts as success.
    if (!status) {
        return {0, label};
    }
    signal_supervisor(dir, status->supervisor, SIGTERM);
    // The job's pid is compared with the caller's session id, so this also recognises a descendant
    // of the job that stayed in its session. SIGTERM has been sent by now; waiting here would hold
    // up the very job the supervisor is ending.
    if (status->pid > 0 && ::getsid(0) == status->pid) {
        return {0, label};
    }
    // The supervisor gets the job's own exit timeout plus 5 seconds before force_stop steps in: an
    // exit_timeout of 20 allows 25 seconds.
    const auto grace = std::chrono::seconds(status->exit_timeout) + 5s;
    if (!wait_for([&] { return !is_registered(dir); }, grace)) {
        force_stop(dir);
    }
    return {0, label};
}

// "gui/<uid>" of this user; anything else is a domain the stand-in does not serve.
bool is_own_domain(const std::string& domain) {
    return domain == launchctl_domain_target();
}

// `args` still begins with the sub-command, so the two operands make a size of 3. Every load
// failure, whatever its cause, is reported with the same text and status 5.
int bootstrap(const std::vector<std::string>& args, const std::string& home, std::ostream& err) {
    if (args.size() != 3) {
        err << "Usage: launchctl bootstrap <domain-target> <service-path>\n";
        return kUsage;
    }
    if (!is_own_domain(args[1])) {
        err << "Bootstrap failed: 125: Domain does not support specified action\n";
        return kUnsupportedDomain;
    }
    if (load_job(args[2], home).status != 0) {
        err << "Bootstrap failed: 5: Input/output error\n";
        return kInputOutputError;
    }
    return 0;
}

int bootout(const std::vector<std::string>& args, const std::string& home, std::ostream& err) {
    if (args.size() != 2) {
        err << "Usage: launchctl bootout <service-target>\n";
        return kUsage;
    }
    // The trailing slash belongs to the prefix, so that "gui/50" does not match a target in
    // "gui/501". From "gui/501/some.label" the label "some.label" is left, while "gui/501/" with
    // no label is refused.
    const std::string domain = launchctl_domain_target() + "/";
    if (!args[1].starts_with(domain) || args[1].size() == domain.size()) {
        err << "Boot-out failed: 125: Domain does not support specified action\n";
        return kUnsupportedDomain;
    }
    if (unload_job(args[1].substr(domain.size()), home).status != 0) {
        err << "Boot-out failed: 3: No such process\n";
        return kNoSuchProcess;
    }
    return 0;
}

// The plist argument of load and unload, after the old flags (-w, -F) that the
// stand-in accepts and ignores.
std::vector<std::string> paths_after_flags(const std::vector<std::string>& args) {
    // Index 0 is the sub-command. Flags may stand before or after the path, so "load -w a.plist"
    // and "load a.plist -w" both give just "a.plist".
    std::vector<std::string> paths;
    for (size_t i = 1; i < args.size(); ++i) {
        if (!args[i].starts_with("-")) {
            paths.push_back(args[i]);
        }
    }
    return paths;
}

int load(const std::vector<std::string>& args, const std::string& home, std::ostream& err) {
    const auto paths = paths_after_flags(args);
    if (paths.size() != 1) {
        err << "Usage: launchctl load <path>\n";
        return kUsage;
    }
    if (load_job(paths[0], home).status != 0) {
        err << "Load failed: 5: Input/output error\n";
        return kInputOutputError;
    }
    return 0;
}

// The label comes from the property list, so the file must still be readable and valid; bootout
// needs only the label. A job that is not loaded gives status 5 here, not the 3 that bootout
// reports.
int unload(const std::vector<std::string>& args, const std::string& home, std::ostream& err) {
    const auto paths = paths_after_flags(args);
    if (paths.size() != 1) {
        err << "Usage: launchctl unload <path>\n";
        return kUsage;
    }
    std::string detail;
    const auto job = read_job_definition(paths[0], &detail);
    if (!job || unload_job(job->label, home).status != 0) {
        err << "Unload failed: 5: Input/output error\n";
        return kInputOutputError;
    }
    return 0;
}

// Puts a backslash before quotation marks and backslashes, so a"b is printed as "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Without a label, prints one table row per registered job; with one, prints that job's details in
// launchctl's brace form.
int list(const std::vector<std::string>& args, const std::string& home, std::ostream& out,
         std::ostream& err) {
    if (args.size() == 1) {
        out << "PID\tStatus\tLabel\n";
        for (const auto& dir : registered_job_dirs(home)) {
            // A job whose status cannot be read yet is left out of the table instead of holding up
            // the other rows.
            if (const auto status = read_job_status(dir)) {
                out << (status->pid > 0 ? std::to_string(status->pid) : "-") << "\t"
                    << status->last_exit_status << "\t" << status->label << "\n";
            }
        }
        return 0;
    }
    if (args.size() != 2) {
        err << "Usage: launchctl list [label]\n";
        return kUsage;
    }
    const std::string& label = args[1];
    const std::string dir = job_dir(home, label);
    std::optional<JobStatus> status;
    // The status is read only for a registered job, so a file left by an ended one is not
    // reported. A supervisor still starting gets up to 2 seconds to write it; if none appears, the
    // label counts as not found.
    if (is_registered(dir)) {
        wait_for([&] { return (status = read_job_status(dir)).has_value() || !is_registered(dir); }, 2s);
    }
    if (!status) {
        err << "Could not find service " << quoted(label) << " in domain for port\n";
        return kServiceNotFound;
    }
    out << "{\n";
    out << "\t\"Label\" = " << quoted(status->label) << ";\n";
    out << "\t\"LastExitStatus\" = " << status->last_exit_status << ";\n";
    if (status->pid > 0) {
        out << "\t\"PID\" = " << status->pid << ";\n";
    }
    out << "\t\"Program\" = " << quoted(status->program) << ";\n";
    out << "};\n";
    return 0;
}

} // namespace

int run_launchctl(const std::vector<std::string>& args, const std::string& home, std::ostream& out,
                  std::ostream& err) {
    // Picks the handler by the first argument and passes the whole vector on, which is why the
    // handlers count the sub-command in their size checks.
    if (args.empty()) {
        err << "Usage: launchctl <bootstrap|bootout|load|unload|list> ...\n";
        return kUsage;
    }
    const std::string& command = args[0];
    if (command == "bootstrap") {
        return bootstrap(args, home, err);
    }
    if (command == "bootout") {
        return bootout(args, home, err);
    }
    if (command == "load") {
        return load(args, home, err);
    }
    if (command == "unload") {
        return unload(args, home, err);
    }
    if (command == "list") {
        return list(args, home, out, err);
    }
    err << "Unrecognized subcommand: " << command << "\n";
    return kUsage;
}

int run_login(const std::string& home, std::ostream& out, std::ostream& err) {
    const std::string folder = launch_agents_dir_for(home);
    std::vector<std::string> plists;
    std::error_code ec;
    // With the error code overload, a missing folder yields an empty range instead of an
    // exception, and the login then ends with "No agents" and status 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".plist") {
            plists.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified; sorting makes the load order the same at each login.
    std::sort(plists.begin(), plists.end());
    int failures = 0;
    for (const auto& plist : plists) {
        std::string detail;
        const auto job = read_job_definition(plist, &detail);
        if (!job) {
            err << "Skipped " << plist << ": " << detail << "\n";
            ++failures;
            continue;
        }
        // Only the login step honours this flag. load_job does not test it, so an explicit
        // bootstrap or load goes ahead with a disabled agent.
        if (job->disabled) {
            out << "Disabled: " << job->label << "\n";
            continue;
        }
        // Tested before load_job, which would report a loaded job as an error and so turn a
        // repeated login into a failure.
        if (is_registered(job_dir(home, job->label))) {
            out << "Already loaded: " << job->label << "\n";
            continue;
        }
        const Outcome loaded = load_job(plist, home);
        if (loaded.status == 0) {
            out << "Loaded: " << job->label << "\n";
        } else {
            err << "Could not load " << plist << ": " << loaded.detail << "\n";
            ++failures;
        }
    }
    if (plists.empty()) {
        out << "No agents in " << folder << "\n";
    }
    // One bad agent does not stop the others; it only turns the final status into 1.
    return failures == 0 ? 0 : 1;
}

} // namespace sorvane::launchd
