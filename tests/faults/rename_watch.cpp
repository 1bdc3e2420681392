/*
 * Counts entries renamed into a tree of folders on a background thread, while the test's thread
 * waits for the total to reach a number. The constructor sets one inotify watch per folder it
 * finds and then starts the reader. The reader adds each batch of events to renames_ under lock_
 * and wakes waiters through changed_. The destructor raises stop_ under the same lock and joins
 * the reader before closing the descriptor, so no read can hit a closed one.
 */
#include "tests/faults/rename_watch.h"

#include "shared/paths.h"
#include "tests/support/test_files.h"

#include <climits>
#include <poll.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvane::test {

RenameWatch::RenameWatch(const std::string& root) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (fd_ < 0) {
        throw std::runtime_error("inotify_init1 failed");
    }
    add_folders(root);
    reader_ = std::thread([this] { read_events(); });
}

RenameWatch::~RenameWatch() {
    {
        std::lock_guard guard(lock_);
        stop_ = true;
    }
    reader_.join();
    ::close(fd_);
}

void RenameWatch::add_folders(const std::string& folder) {
    if (::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_ONLYDIR) < 0) {
        throw std::runtime_error("cannot watch " + folder);
    }
    for (const auto& name : list_names(folder)) {
        const std::string path = join_path(folder, name);
        struct stat st {};
        // lstat does not follow links, so a link to a folder gets no watch and a cycle of links
        // cannot trap the recursion.
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            add_folders(path);
        }
    }
}

void RenameWatch::read_events() {
    // Room for 64 events with names of the greatest length, aligned so that the cast below is
    // valid.
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (stop_) {
                return;
            }
        }
        pollfd ready{fd_, POLLIN, 0};
        // The 20 ms limit brings the thread back to the stop_ check even when no event arrives.
        if (::poll(&ready, 1, 20) <= 0) {
            continue;
        }
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        int renames = 0;
        // A failed read gives -1, so the loop body is skipped.
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // A lost count (queue overflow) counts as "as many as anyone waits for".
            renames += (event->mask & IN_Q_OVERFLOW) != 0 ? INT_MAX / 2
                       : (event->mask & IN_MOVED_TO) != 0 ? 1
                                                          : 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        if (renames > 0) {
            std::lock_guard guard(lock_);
            renames_ = std::min(INT_MAX / 2, renames_ + renames);
            changed_.notify_all();
        }
    }
}

bool RenameWatch::wait_for(int count, std::chrono::milliseconds timeout) {
    std::unique_lock guard(lock_);
    // The total counts from construction and is not reset: after five renames, waiting for 3
    // returns at once.
    return changed_.wait_for(guard, timeout, [&] { return renames_ >= count; });
}

} // namespace sorvane::test
