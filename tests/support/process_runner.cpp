/*
 * Starts child processes with fork and execve, their standard streams attached to temporary files,
 * so a child never blocks on a full pipe nobody reads. run_process is a BackgroundProcess with a
 * time limit. Waiting polls running(), which collects the exit status once and marks the child
 * reaped; the result is then filled from that status and the output files. After that mark the pid
 * is no longer signalled, because the system may have given it to another process.
 */
#include "tests/support/process_runner.h"

#include "shared/file_io.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sorvane::test {
namespace {

// An extra entry replaces the inherited one of the same name, as a duplicate would leave it to the
// child which value it sees. Names are compared whole, up to the equals sign.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const auto& x : extra) {
            if (x.substr(0, x.find('=')) == name) {
                overridden = true;
            }
        }
        if (!overridden) {
            env.push_back(entry);
        }
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into `items`, which must outlive them and stay unchanged. execve needs the
// closing null.
std::vector<char*> c_strings(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& item : items) {
        out.push_back(item.data());
    }
    out.push_back(nullptr);
    return out;
}

int spawn(const std::vector<std::string>& argv_in, const ProcessOptions& options, int in_fd, int out_fd,
          int err_fd) {
    // Everything that allocates happens before the fork: in the child of a threaded process
    // another thread may have held the allocator's lock.
    std::vector<std::string> args = argv_in;
    std::vector<std::string> env = merged_environment(options.env);
    auto argv = c_strings(args);
    auto envp = c_strings(env);
    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    // The child leads its own process group, so the destructor can also kill what it started. The
    // dup2 copies lose the close-on-exec flag that the original descriptors carry.
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        ::dup2(err_fd, 2);
        // Exit code 126 means the folder could not be entered, 127 that the program could not be
        // started. execve does not search PATH, and a relative argv[0] is resolved after this
        // change of folder.
        if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

std::string temp_file(const char* tag) {
    std::string pattern = std::string("/tmp/sorvane-proc-") + tag + "-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::close(fd);
    return pattern;
}

// Standard input is a file too, so the child meets end of file after the data, at once when there
// is none. The constructor unlinks it after the spawn; the child's open descriptor keeps it
// readable.
int open_input(const std::string& data, std::string* path) {
    *path = temp_file("in");
    std::string error;
    write_file_synced(*path, data, &error);
    return ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
}

void fill_result(int status, ProcessResult* result) {
    if (WIFEXITED(status)) {
        result->exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result->signal = WTERMSIG(status);
    }
}

} // namespace

std::string built_program(const std::string& name) {
    const char* dir = std::getenv("SORVANE_BUILD_DIR");
    return std::string(dir ? dir : ".") + "/bin/" + name;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    BackgroundProcess process(argv, options);
    ProcessResult result;
    if (!process.wait(options.timeout, &result)) {
        process.send_signal(SIGKILL);
        // The second wait reaps the killed child and collects the output written so far.
        process.wait(std::chrono::seconds(10), &result);
        result.timed_out = true;
    }
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    out_path_ = temp_file("out");
    err_path_ = temp_file("err");
    std::string in_path;
    const int in_fd = open_input(options.stdin_data, &in_path);
    const int out_fd = ::open(out_path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const int err_fd = ::open(err_path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    pid_ = spawn(argv, options, in_fd, out_fd, err_fd);
    ::close(in_fd);
    ::close(out_fd);
    ::close(err_fd);
    ::unlink(in_path.c_str());
}

BackgroundProcess::~BackgroundProcess() {
    // The negative pid addresses the whole group; the second kill covers a child that has not yet
    // made its group.
    if (!reaped_ && pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status_, 0);
    }
    ::unlink(out_path_.c_str());
    ::unlink(err_path_.c_str());
}

bool BackgroundProcess::running() {
    if (reaped_) {
        return false;
    }
    // Returns 0 while the child runs. A child can be reaped only once, hence the flag.
    const pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) {
        reaped_ = true;
        return false;
    }
    return true;
}

void BackgroundProcess::send_signal(int signal) {
    if (!reaped_) {
        ::kill(pid_, signal);
    }
}

// On a time-out `result` is left untouched and the child keeps running, so the call can be
// repeated.
bool BackgroundProcess::wait(std::chrono::milliseconds timeout, ProcessResult* result) {
    const bool ended = wait_until([this] { return !running(); }, timeout);
    if (ended && result != nullptr) {
        fill_result(status_, result);
        result->out = out();
        result->err = err();
    }
    return ended;
}

// Also usable while the child runs: it gives what has been written so far.
std::string BackgroundProcess::out() const {
    return read_file(out_path_, nullptr).value_or("");
}
std::string BackgroundProcess::err() const {
    return read_file(err_path_, nullptr).value_or("");
}

} // namespace sorvane::test
