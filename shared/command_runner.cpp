/*
 * Runs a program to its end or to a timeout and collects its exit status, output and error text.
 * run_command connects the child to two pipes, then loops: it checks whether the child has ended,
 * checks the deadline, and waits briefly for output. Both pipes are drained in the same loop, so a
 * child that fills one of them does not block. find_on_search_path is separate and only looks a
 * program up.
 */
#include "shared/command_runner.h"

#include "shared/paths.h"
#include "shared/system_error.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace sorvane {
namespace {

// Owns both ends of a pipe and closes what is still open on destruction. It cannot be copied,
// since two owners would close the same descriptors.
class Pipe {
public:
    Pipe() {
        // Close-on-exec keeps these descriptors out of started programs. The copies that dup2 puts
        // on 1 and 2 in the child do not carry the flag.
        if (::pipe2(fds_, O_CLOEXEC) != 0) {
            error_ = errno;
        }
    }
    ~Pipe() {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int error() const { return error_; } // the errno of a pipe that could not be made
    int read_end() const { return fds_[0]; }
    int write_end() const { return fds_[1]; }
    void close_read() { close_fd(fds_[0]); }
    void close_write() { close_fd(fds_[1]); }

private:
    static void close_fd(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            // Marking the end as closed keeps the destructor from closing the number again after
            // it has been reused for another file.
            fd = -1;
        }
    }
    int fds_[2] = {-1, -1};
    int error_ = 0;
};

// Reads what is available; false once the pipe reached its end (or failed).
bool read_available(int fd, std::string& sink) {
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            sink.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Ties the spawn objects to a scope, so that each return from run_command releases them.
struct SpawnAttributes {
    SpawnAttributes() {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnAttributes() {
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
};

// A normal exit gives its code, from 0 to 255; death by a signal gives the negative number, such
// as -15 for SIGTERM.
void set_result_status(int status, CommandResult& result) {
    if (WIFEXITED(status)) {
        result.returncode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.returncode = -WTERMSIG(status);
    }
}

} // namespace

// Returns the first regular file that may be executed, or an empty string. A name containing a
// slash is not searched for.
std::string find_on_search_path(const std::string& name) {
    const char* search = std::getenv("PATH");
    if (name.empty() || name.find('/') != std::string::npos || search == nullptr) {
        return {};
    }
    std::string_view rest = search;
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry is the current folder.
        const std::string candidate =
            resolve_path(join_path(dir.empty() ? std::string_view(".") : dir, name));
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) {
            return {};
        }
        rest.remove_prefix(colon + 1);
    }
}

// Returns no value, with `error` set, only when the program could not be started. A non-zero exit
// or a timeout still gives a result, so callers must check `returncode` and `timed_out`.
std::optional<CommandResult> run_command(const std::vector<std::string>& argv,
                                         std::chrono::milliseconds timeout, std::string* error) {
    if (argv.empty()) {
        *error = errno_message(ENOENT);
        return std::nullopt;
    }
    Pipe out_pipe;
    Pipe err_pipe;
    if (const int failed = out_pipe.error() != 0 ? out_pipe.error() : err_pipe.error(); failed != 0) {
        *error = errno_message(failed);
        return std::nullopt;
    }
    SpawnAttributes spawn;
    // The caller may block signals (the helper does); the child starts with a clean
    // signal state.
    sigset_t empty;
    sigemptyset(&empty);
    sigset_t defaults;
    sigfillset(&defaults);
    // The handling of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set.
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&spawn.attr, &empty);
    posix_spawnattr_setsigdefault(&spawn.attr, &defaults);
    posix_spawnattr_setflags(&spawn.attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // A child that reads its input sees the end at once instead of taking the caller's input.
    posix_spawn_file_actions_addopen(&spawn.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&spawn.actions, out_pipe.write_end(), 1);
    posix_spawn_file_actions_adddup2(&spawn.actions, err_pipe.write_end(), 2);

    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number directly instead of setting errno.
    const int spawn_error = ::posix_spawnp(&pid, args[0], &spawn.actions, &spawn.attr, args.data(), environ);
    if (spawn_error != 0) {
        *error = errno_message(spawn_error, argv[0]);
        return std::nullopt;
    }
    // The parent must give up its write ends, or the pipes would never report their end after the
    // child closes its own.
    out_pipe.close_write();
    err_pipe.close_write();
    ::fcntl(out_pipe.read_end(), F_SETFL, O_NONBLOCK);
    ::fcntl(err_pipe.read_end(), F_SETFL, O_NONBLOCK);

    CommandResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool out_open = true;
    bool err_open = true;
    for (;;) {
        int status = 0;
        // Checked before the deadline, so a child that ended just in time counts as finished and
        // not as timed out.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // Whatever is still buffered belongs to the child; a grandchild that kept
            // the pipes open must not hold the caller.
            if (out_open) {
                read_available(out_pipe.read_end(), result.out);
            }
            if (err_open) {
                read_available(err_pipe.read_end(), result.err);
            }
            set_result_status(status, result);
            return result;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            ::kill(pid, SIGKILL);
            // The killed child still has to be reaped, or it would remain a zombie. Output read up
            // to this point stays in the result.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            result.timed_out = true;
            result.returncode = -SIGKILL;
            return result;
        }
        // With 400 ms left the wait is 50 ms while a pipe is open and 5 ms once both are closed,
        // when poll only serves as a sleep. With 3 ms left it is 3 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd fds[2];
        nfds_t count = 0;
        // A pipe that reached its end is no longer polled, since its hang-up would make poll
        // return at once and the loop spin.
        if (out_open) {
            fds[count++] = {out_pipe.read_end(), POLLIN, 0};
        }
        if (err_open) {
            fds[count++] = {err_pipe.read_end(), POLLIN, 0};
        }
        // Short waits: the child's end is noticed by waitpid, not by a signal.
        const int wait_ms = static_cast<int>(std::min<long long>(left, count > 0 ? 50 : 5));
        if (::poll(fds, count, wait_ms) > 0) {
            for (nfds_t i = 0; i < count; ++i) {
                // Any event leads to a read, including a hang-up without data; the read then
                // returns 0 and marks the pipe as closed.
                if (fds[i].revents == 0) {
                    continue;
                }
                if (fds[i].fd == out_pipe.read_end()) {
                    out_open = read_available(out_pipe.read_end(), result.out);
                } else {
                    err_open = read_available(err_pipe.read_end(), result.err);
                }
            }
        }
    }
}

} // namespace sorvane
