/*
 * Keeps the on-disk record of loaded jobs and tells from file locks which are alive. A job's
 * folder holds a JSON status, replaced as a whole, and two lock files: `lock`, held while the
 * supervisor lives, and `status.lock`, taken briefly where status and signals must not cross. The
 * status text alone proves nothing, since it can outlive its writer, so signalling and listing go
 * through is_registered(). Locks are handed out as descriptors for the caller to close.
 */
#include "platform/launchd/job_registry.h"

#include "shared/config_record.h"
#include "shared/file_io.h"
#include "shared/paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

// glibc 2.36 declares these without C linkage when included from C++.
extern "C" {
#include <sys/pidfd.h>
}

namespace sorvane::launchd {
namespace {

// Labels become folder names: anything beyond letters, digits, '.', '_' and '-' is
// written as %XX, and a leading '.' too, so no label can name another folder.
std::string folder_name_for(const std::string& label) {
    std::string name;
    for (size_t i = 0; i < label.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(label[i]);
        // The index test lets "a.b" stay as it is while ".b" becomes "%2Eb"; '%' itself is
        // escaped, so two labels never share a folder.
        const bool plain = std::isalnum(c) || c == '_' || c == '-' || (c == '.' && i > 0);
        if (plain) {
            name += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            name += escaped;
        }
    }
    return name;
}

} // namespace

std::string domain_state_dir(const std::string& home) {
    return join_path(join_path(join_path(home, ".local/state"), "sorvane-launchd"),
                     "gui-" + std::to_string(::getuid()));
}

std::string job_dir(const std::string& home, const std::string& label) {
    return join_path(domain_state_dir(home), folder_name_for(label));
}

bool write_job_status(const std::string& dir, const JobStatus& status) {
    Json record = Json::object();
    record["label"] = status.label;
    record["program"] = status.program;
    record["supervisor"] = status.supervisor;
    record["pid"] = status.pid;
    record["last_exit_status"] = status.last_exit_status;
    record["exit_timeout"] = status.exit_timeout;
    // The replace handler swaps invalid UTF-8 for U+FFFD; the default one would throw on such a
    // label or path.
    const std::string text = record.dump(-1, ' ', false, Json::error_handler_t::replace);
    return replace_file_synced(join_path(dir, "status"), text, nullptr);
}

std::optional<JobStatus> read_job_status(const std::string& dir) {
    const auto text = read_file(join_path(dir, "status"), nullptr);
    if (!text) {
        return std::nullopt;
    }
    // Exceptions are off: broken JSON yields a discarded value, which is no object and so reads as
    // no status.
    const Json record = Json::parse(*text, nullptr, false);
    if (!record.is_object()) {
        return std::nullopt;
    }
    JobStatus status;
    status.label = record.value("label", "");
    status.program = record.value("program", "");
    status.supervisor = record.value("supervisor", 0);
    status.pid = record.value("pid", 0);
    status.last_exit_status = record.value("last_exit_status", 0);
    status.exit_timeout = record.value("exit_timeout", 10);
    return status;
}

void remove_job_status(const std::string& dir) {
    ::unlink(join_path(dir, "status").c_str());
}

int try_lock_registration(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int fd = open_regular_file(join_path(dir, "lock"), O_RDWR | O_CREAT, 0600, nullptr);
    if (fd < 0) {
        return -1;
    }
    // is_registered() holds a shared lock for a moment while it looks; a loaded job's
    // supervisor holds the lock for good.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The flock belongs to the open file, not to the process, so it survives a fork and
            // lasts until every copy of the descriptor is closed.
            return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
    return -1;
}

int lock_job_status(const std::string& dir, int operation, std::chrono::milliseconds wait) {
    const int fd = open_regular_file(join_path(dir, "status.lock"), O_RDONLY | O_CREAT, 0600, nullptr);
    if (fd < 0) {
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // A negative wait blocks in flock itself and retries only when a signal interrupts it.
        if (wait.count() < 0) {
            if (::flock(fd, operation) == 0) {
                return fd;
            }
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (::flock(fd, operation | LOCK_NB) == 0) {
            return fd;
        }
        // Tested after the attempt, so a wait of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    return -1;
}

bool signal_supervisor(const std::string& dir, pid_t supervisor, int signal) {
    if (supervisor <= 0) {
        return false;
    }
    const int pidfd = ::pidfd_open(supervisor, 0);
    if (pidfd < 0) {
        return false;
    }
    // Opened first, checked second: while the job is registered its supervisor lives,
    // so the descriptor names that process and not a later one with its number.
    const bool sent = is_registered(dir) && ::pidfd_send_signal(pidfd, signal, nullptr, 0) == 0;
    ::close(pidfd);
    return sent;
}

bool stop_registered_job(const std::string& dir) {
    const std::optional<JobStatus> status = read_job_status(dir);
    // True means SIGTERM was sent, not that the job has ended. A status left by a dead supervisor
    // gives false, as signal_supervisor() finds no held lock.
    return status && signal_supervisor(dir, status->supervisor, SIGTERM);
}

bool is_registered(const std::string& dir) {
    // Opened without O_CREAT, so asking about a job never loaded leaves no file behind.
    const int fd = open_regular_file(join_path(dir, "lock"), O_RDONLY, 0, nullptr);
    if (fd < 0) {
        return false;
    }
    // Shared, so that two processes looking at once do not take each other for a supervisor;
    // closing the descriptor drops the lock again.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::vector<std::string> registered_job_dirs(const std::string& home) {
    std::vector<std::string> dirs;
    std::error_code ec;
    // With the error code, a domain folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(domain_state_dir(home), ec)) {
        if (entry.is_directory() && is_registered(entry.path().string())) {
            dirs.push_back(entry.path().string());
        }
    }
    std::sort(dirs.begin(), dirs.end());
    return dirs;
}

} // namespace sorvane::launchd
