#include "platform/launchd/job_supervisor.h"

#include "platform/launchd/job_registry.h"
#include "shared/bundle_layout.h"
#include "shared/file_io.h"
#include "shared/paths.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace sorvane::launchd {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kSpawnFailureStatus = 78; // EX_CONFIG, as launchd reports a job it cannot start

// What launchd gives an agent: the user's basic variables, a plain search path, then
// the property list's variables. The stand-in's own folder is added to the end of
// PATH: it plays /bin, where macOS keeps launchctl.
std::vector<std::string> job_environment(const JobDefinition& job, const std::string& home) {
    std::map<std::string, std::string> env;
    env["HOME"] = home;
    env["PATH"] = "/usr/bin:/bin:/usr/sbin:/sbin";
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr) {
        env["USER"] = user->pw_name;
        env["LOGNAME"] = user->pw_name;
        env["SHELL"] = user->pw_shell != nullptr ? user->pw_shell : "/bin/sh";
    }
    for (const auto& [name, value] : job.environment) {
        // The job's own variables come last and win, HOME and PATH included.
        env[name] = value;
    }
    const std::string own_folder(parent_path(running_executable_path()));
    std::string& path = env["PATH"];
    if (!own_folder.empty() && (":" + path + ":").find(":" + own_folder + ":") == std::string::npos) {
        path += ":" + own_folder;
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

std::vector<char*> c_strings(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& item : items) {
        // These point into the strings of `items`, which must neither change nor go away before
        // exec; args_ and env_ last as long as the supervisor.
        out.push_back(item.data());
    }
    out.push_back(nullptr);
    return out;
}

// The job's output file is opened like every file of ours: a FIFO or a link planted at
// the path must neither hold up the start nor be written through, so the job then
// writes to /dev/null instead.
void redirect(int target, const std::string& path) {
    int fd = -1;
    if (!path.empty()) {
        fd = open_regular_file(path, O_WRONLY | O_CREAT | O_APPEND, 0644, nullptr);
    }
    if (fd < 0) {
        fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }
    if (fd >= 0) {
        ::dup2(fd, target);
        ::close(fd);
    }
}

class Supervisor {
public:
    Supervisor(const JobDefinition& job, std::string dir, const std::string& home)
        : job_(job), dir_(std::move(dir)), args_(job.program_arguments), env_(job_environment(job, home)) {
        status_.label = job.label;
        status_.program = job.executable();
        status_.supervisor = ::getpid();
        status_.exit_timeout = job.exit_timeout;
    }

    [[noreturn]] void run(int ready_fd) {
        // Blocked before the first start, so a job that exits at once leaves a pending SIGCHLD for
        // the descriptor, and a stop request cannot kill the supervisor before it has cleaned up.
        sigset_t signals;
        sigemptyset(&signals);
        for (int s : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            sigaddset(&signals, s);
        }
        ::sigprocmask(SIG_BLOCK, &signals, nullptr);
        ::signal(SIGPIPE, SIG_IGN);
        signal_fd_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
        if (signal_fd_ < 0) {
            ::_exit(1);
        }
        if (job_.run_at_load) {
            start_job();
        }
        // Status first, ready byte second, so the caller is not told of success before the record
        // has been dealt with.
        write_job_status(dir_, status_);
        const char ready = '1';
        (void)!::write(ready_fd, &ready, 1);
        ::close(ready_fd);

        auto last_state_check = SteadyClock::now();
        for (;;) {
            // The time-out lets restarts and the folder check go on without signals; a due restart
            // can come about 200 ms late.
            pollfd fd{signal_fd_, POLLIN, 0};
            ::poll(&fd, 1, 200);
            if (handle_signals()) {
                stop_and_exit();
            }
            const auto now = SteadyClock::now();
            if (now - last_state_check >= std::chrono::seconds(1)) {
                last_state_check = now;
                // The home (a test's temporary home, say) is gone: nobody can reach
                // this job any more.
                struct stat st {};
                if (::stat(dir_.c_str(), &st) != 0) {
                    stop_and_exit();
                }
            }
            if (restart_pending_ && now >= next_start_) {
                // Cleared before the start, because start_job() sets it again through
                // schedule_restart() when fork fails.
                restart_pending_ = false;
                start_job();
                write_job_status(dir_, status_);
            }
        }
    }

private:
    void start_job() {
        auto argv = c_strings(args_);
        auto envp = c_strings(env_);
        last_start_ = SteadyClock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            exec_job(argv, envp);
        }
        if (pid > 0) {
            status_.pid = pid; // the job makes itself a session (and group) leader
        } else {
            status_.pid = 0;
            // In the form of a wait status, with the exit code in the second byte: 78 << 8 is
            // 19968, from which WEXITSTATUS gives 78.
            status_.last_exit_status = kSpawnFailureStatus << 8;
            schedule_restart(status_.last_exit_status);
        }
    }

    [[noreturn]] void exec_job(std::vector<char*>& argv, std::vector<char*>& envp) {
        ::setsid();
        // A blocked signal mask and an ignored SIGPIPE survive exec; with the supervisor's mask
        // the job would not react to SIGTERM.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0) {
            ::dup2(in, 0);
            if (in != 0) {
                ::close(in);
            }
        }
        // Redirected before the folder change, so a relative path counts from "/", the
        // supervisor's folder: "out.log" with working directory /srv opens /out.log. The error
        // messages below also reach the job's error log this way.
        redirect(1, job_.standard_out_path);
        redirect(2, job_.standard_error_path);
        const std::string& workdir =
            job_.working_directory.empty() ? std::string("/") : job_.working_directory;
        if (::chdir(workdir.c_str()) != 0) {
            dprintf(2, "launchd: cannot enter working directory %s: %s\n", workdir.c_str(),
                    std::strerror(errno));
            ::_exit(kSpawnFailureStatus);
        }
        ::close_range(3, ~0U, 0);
        // execvp searches PATH in `environ`, so the job's own PATH finds a program given without a
        // slash. Descriptors from 3 up are closed by now; an inherited registration lock would
        // keep the label loaded after the supervisor has gone.
        environ = envp.data();
        const std::string& program = job_.executable();
        ::execvp(program.c_str(), argv.data());
        dprintf(2, "launchd: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
        ::_exit(kSpawnFailureStatus);
    }

    // Reads pending signals; true when the job is to be stopped.
    bool handle_signals() {
        bool stop = false;
        signalfd_siginfo info{};
        while (::read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            if (info.ssi_signo == SIGCHLD) {
                reap();
            } else {
                stop = true;
            }
        }
        return stop;
    }

    // Under the status lock, so that launchctl never reads (and signals) the pid of a
    // job already reaped. The job's group is killed while its leader is still a
    // zombie, so the group's number cannot have passed to anyone else.
    void reap() {
        const int lock = lock_job_status(dir_, LOCK_EX, std::chrono::milliseconds(-1));
        siginfo_t info{};
        // WNOWAIT looks without reaping. With WNOHANG the call also returns 0 when nothing has
        // ended; info then still holds pid 0, so the comparison tells the two apart.
        if (status_.pid > 0 && ::waitid(P_PID, status_.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == status_.pid) {
            const pid_t pid = status_.pid;
            // Whatever the job left in its process group goes with it.
            ::kill(-pid, SIGKILL);
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            status_.pid = 0;
            status_.last_exit_status = status;
            schedule_restart(status);
            write_job_status(dir_, status_);
        }
        int other = 0;
        while (::waitpid(-1, &other, WNOHANG) > 0) {
        }
        if (lock >= 0) {
            ::close(lock);
        }
    }

    void schedule_restart(int wait_status) {
        // A death by signal is no success: wait status 0 succeeds, 256 (exit 1) and 15 (SIGTERM)
        // do not.
        const bool succeeded = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
        bool again = false;
        switch (job_.keep_alive) {
        case KeepAliveRule::Always:
            again = true;
            break;
        case KeepAliveRule::AfterFailure:
            again = !succeeded;
            break;
        case KeepAliveRule::AfterSuccess:
            again = succeeded;
            break;
        case KeepAliveRule::Never:
            break;
        }
        if (again) {
            restart_pending_ = true;
            // Counted from the last start, not from the exit. With an interval of 10, a job
            // started at 0 s that ends at 3 s starts again at 10 s; one that ends at 25 s is due
            // at once.
            next_start_ =
                std::max(SteadyClock::now(), last_start_ + std::chrono::seconds(job_.throttle_interval));
        }
    }

    [[noreturn]] void stop_and_exit() {
        // reap() may plan a restart again during the wait below, but control never returns to
        // run(), so it does not happen.
        restart_pending_ = false;
        if (status_.pid > 0) {
            const pid_t pid = status_.pid;
            ::kill(pid, SIGTERM);
            const auto deadline = SteadyClock::now() + std::chrono::seconds(job_.exit_timeout);
            // handle_signals() reaps the job and sets the pid to 0, which ends the wait early.
            // Further stop requests are read and change nothing.
            while (status_.pid > 0 && SteadyClock::now() < deadline) {
                pollfd fd{signal_fd_, POLLIN, 0};
                ::poll(&fd, 1, 50);
                handle_signals();
            }
            // The leader is named besides its group, because a child that has not reached setsid()
            // yet has no group of its own.
            if (status_.pid > 0) {
                ::kill(-pid, SIGKILL);
                ::kill(pid, SIGKILL);
                while (status_.pid > 0) {
                    pollfd fd{signal_fd_, POLLIN, 0};
                    ::poll(&fd, 1, 50);
                    handle_signals();
                    reap();
                }
            }
        }
        // Done while the registration lock is still held: the next supervisor for this label
        // cannot have written its status yet, so only the old one is deleted. Leaving the process
        // then gives up the registration.
        const int lock = lock_job_status(dir_, LOCK_EX, std::chrono::milliseconds(-1));
        remove_job_status(dir_);
        if (lock >= 0) {
            ::close(lock);
        }
        ::_exit(0);
    }

    const JobDefinition& job_;
    const std::string dir_;
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    JobStatus status_;
    int signal_fd_ = -1;
    bool restart_pending_ = false;
    SteadyClock::time_point last_start_{};
    SteadyClock::time_point next_start_{};
};

// In the supervisor: a clean process of its own, holding nothing of its caller's.
void detach(int lock_fd, int ready_fd) {
    // Moved out of the way first, so that no descriptor lands on another's number.
    const int lock_copy = ::fcntl(lock_fd, F_DUPFD, 10);
    const int ready_copy = ::fcntl(ready_fd, F_DUPFD, 10);
    ::setsid();
    ::prctl(PR_SET_NAME, "launchd-job", 0, 0, 0);
    if (::chdir("/") != 0) {
        ::_exit(1);
    }
    // In the end 0 to 2 are /dev/null, 3 is the registration lock and 4 the ready pipe, the number
    // given to run(). Nothing uses 3 again; open, it keeps the label loaded.
    const int null_fd = ::open("/dev/null", O_RDWR);
    for (int target : {0, 1, 2}) {
        ::dup2(null_fd, target);
    }
    ::dup2(lock_copy, 3);
    ::dup2(ready_copy, 4);
    ::close_range(5, ~0U, 0);
}

} // namespace

bool start_supervisor(const JobDefinition& job, const std::string& dir, const std::string& home, int lock_fd,
                      std::string* error) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) {
        *error = std::strerror(errno);
        return false;
    }
    const pid_t middle = ::fork();
    if (middle == 0) {
        // Forked twice, so the supervisor is nobody's child but init's (or the
        // nearest subreaper's) and never a session leader with a terminal.
        ::close(ready[0]);
        if (::fork() == 0) {
            detach(lock_fd, ready[1]);
            Supervisor(job, dir, home).run(4);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    if (middle < 0) {
        ::close(ready[0]);
        *error = std::strerror(errno);
        return false;
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    pollfd fd{ready[0], POLLIN, 0};
    char byte = 0;
    // If the supervisor dies early, the last write end closes and read() gives 0 instead of 1, so
    // the failure shows without the full 10 s. That needs the caller's own write end closed first.
    const bool ready_seen = ::poll(&fd, 1, 10000) > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (!ready_seen) {
        *error = "the job's supervisor did not start";
    }
    return ready_seen;
}

} // namespace sorvane::launchd
