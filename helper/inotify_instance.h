// The one inotify instance of the helper, shared by the change sources of every
// watched folder: the per-user limit on instances (fs.inotify.max_user_instances, 128
// by default) belongs to all the user's programs, so the helper takes one whatever the
// number of folders. Events are read by whichever source asks first and handed to the
// sources that hold the event's watch; a directory watched by two sources (one folder
// inside another) has one watch with two holders.
#pragma once

#include "helper/watch_table.h"
#include <cstddef>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace sorvane {

class InotifyInstance {
public:
    // One notification event as read, for the sources that hold its watch.
    struct Event {
        int watch;
        uint32_t mask;
        std::string name;
    };
    // What one source receives: its events in order, or that some were lost.
    struct Queue {
        std::vector<Event> events;
        bool overflowed = false;
    };
    using Holder = const void*;
    // More than this many events waiting for one source (its folder is not polled
    // meanwhile, say) count as lost, as a full kernel queue would.
    static constexpr size_t kMostQueued = 16384;

    // The shared instance (made on first use, closed when no source holds it any
    // more); null with errno set when inotify cannot be set up.
    static std::shared_ptr<InotifyInstance> shared();
    ~InotifyInstance();
    InotifyInstance(const InotifyInstance&) = delete;
    InotifyInstance& operator=(const InotifyInstance&) = delete;

    // Watches the open directory for `holder`: the watch, or -1 with errno set.
    int add(Holder holder, int directory_fd, uint32_t mask);
    // `holder` gives the watch back; the kernel's watch ends with its last holder.
    // False when `holder` did not hold it.
    bool remove(Holder holder, int watch);
    // Everything `holder` held is given back.
    void forget(Holder holder);
    // How many watches `holder` holds (the same directory opened twice has one watch;
    // a watch the kernel ended is no longer held).
    size_t held_by(Holder holder);
    // Reads what the kernel has queued, hands it out, and returns `holder`'s share.
    Queue take(Holder holder);

private:
    explicit InotifyInstance(int fd) : fd_(fd) {}
    void read_all();

    std::mutex lock_; // guards everything below
    int fd_;
    struct Share {
        Queue queue;
        size_t watches = 0;
    };
    WatchTable<Holder> holders_;
    std::unordered_map<Holder, Share> shares_;
};

} // namespace sorvane
