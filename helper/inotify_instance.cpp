#include "helper/inotify_instance.h"

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace sorvane {

std::shared_ptr<InotifyInstance> InotifyInstance::shared() {
    static std::mutex made_lock;
    static std::weak_ptr<InotifyInstance> made;
    std::lock_guard guard(made_lock);
    if (auto instance = made.lock()) {
        return instance;
    }
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::shared_ptr<InotifyInstance> instance(new InotifyInstance(fd));
    made = instance;
    return instance;
}

InotifyInstance::~InotifyInstance() {
    ::close(fd_);
}

int InotifyInstance::add(Holder holder, int directory_fd, uint32_t mask) {
    // The open descriptor itself is watched, so the watch lands on the directory that
    // was opened without following links, at any depth.
    const std::string path = "/proc/self/fd/" + std::to_string(directory_fd);
    std::lock_guard guard(lock_);
    const int watch = ::inotify_add_watch(fd_, path.c_str(), mask);
    if (watch < 0) {
        return -1;
    }
    holders_.add(watch, holder);
    queues_.try_emplace(holder);
    return watch;
}

void InotifyInstance::remove(Holder holder, int watch) {
    std::lock_guard guard(lock_);
    if (holders_.remove(watch, holder) && holders_.find(watch) == nullptr) {
        ::inotify_rm_watch(fd_, watch);
    }
}

void InotifyInstance::forget(Holder holder) {
    std::lock_guard guard(lock_);
    holders_.remove_holder(holder, [this](int watch) { ::inotify_rm_watch(fd_, watch); });
    queues_.erase(holder);
}

void InotifyInstance::read_all() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            return; // EAGAIN: the queue is empty
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (auto& [holder, queue] : queues_) {
                    queue.overflowed = true;
                    queue.events.clear();
                }
                continue;
            }
            if (holders_.find(event->wd) == nullptr) {
                continue; // a watch given back; its last events are of no one's interest
            }
            holders_.for_each_holder(event->wd, [&](Holder holder) {
                Queue& queue = queues_[holder];
                if (queue.overflowed) {
                    return;
                }
                if (queue.events.size() >= kMostQueued) {
                    queue.overflowed = true;
                    queue.events.clear();
                    return;
                }
                queue.events.push_back(
                    {event->wd, event->mask, event->len > 0 ? std::string(event->name) : ""});
            });
            if (event->mask & IN_IGNORED) {
                holders_.remove_all(event->wd); // the kernel ended the watch
            }
        }
    }
}

InotifyInstance::Queue InotifyInstance::take(Holder holder) {
    std::lock_guard guard(lock_);
    read_all();
    Queue out;
    auto found = queues_.find(holder);
    if (found != queues_.end()) {
        std::swap(out, found->second);
    }
    return out;
}

} // namespace sorvane
