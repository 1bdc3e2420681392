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
    Share& share = shares_[holder];
    if (holders_.add(watch, holder)) {
        ++share.watches;
    }
    return watch;
}

bool InotifyInstance::remove(Holder holder, int watch) {
    std::lock_guard guard(lock_);
    if (!holders_.remove(watch, holder)) {
        return false;
    }
    --shares_[holder].watches;
    if (holders_.find(watch) == nullptr) {
        ::inotify_rm_watch(fd_, watch);
    }
    return true;
}

void InotifyInstance::forget(Holder holder) {
    std::lock_guard guard(lock_);
    holders_.remove_holder(holder, [this](int watch) { ::inotify_rm_watch(fd_, watch); });
    shares_.erase(holder);
}

size_t InotifyInstance::held_by(Holder holder) {
    std::lock_guard guard(lock_);
    auto found = shares_.find(holder);
    return found == shares_.end() ? 0 : found->second.watches;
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
                for (auto& [holder, share] : shares_) {
                    share.queue.overflowed = true;
                    share.queue.events.clear();
                }
                continue;
            }
            if (holders_.find(event->wd) == nullptr) {
                continue; // a watch given back; its last events are of no one's interest
            }
            const bool ended = (event->mask & IN_IGNORED) != 0; // the kernel ended the watch
            holders_.for_each_holder(event->wd, [&](Holder holder) {
                Share& share = shares_[holder];
                if (ended) {
                    --share.watches;
                }
                Queue& queue = share.queue;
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
            if (ended) {
                holders_.remove_all(event->wd);
            }
        }
    }
}

InotifyInstance::Queue InotifyInstance::take(Holder holder) {
    std::lock_guard guard(lock_);
    read_all();
    Queue out;
    auto found = shares_.find(holder);
    if (found != shares_.end()) {
        std::swap(out, found->second.queue);
    }
    return out;
}

} // namespace sorvane
