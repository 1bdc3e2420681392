#include "helper/inotify_change_source.h"

#include "helper/system_file_filter.h"
#include "shared/system_error.h"

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace sorvane {
namespace {

// A directory's listing or an entry's status may have changed: creation, moves in and
// out, deletion, writes and attribute changes; plus the directory's own deletion or
// move (its unmount is always reported).
constexpr uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                    IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::string own_rename_key(bool from, std::string_view name) {
    std::string key(from ? "<" : ">");
    key += name;
    return key;
}

} // namespace

std::unique_ptr<ChangeSource> InotifyChangeSource::create(size_t watch_limit) {
    std::shared_ptr<InotifyInstance> instance = InotifyInstance::shared();
    if (!instance) {
        return std::make_unique<WalkingChangeSource>(WalkReason::NotificationUnusable, errno_message(errno));
    }
    return std::unique_ptr<ChangeSource>(new InotifyChangeSource(std::move(instance), watch_limit));
}

InotifyChangeSource::~InotifyChangeSource() {
    instance_->forget(this);
}

int InotifyChangeSource::watch(int directory_fd) {
    if (instance_->held_by(this) >= watch_limit_) {
        errno = ENOSPC;
        return kLimitReached;
    }
    const int watch = instance_->add(this, directory_fd, kWatchedEvents);
    if (watch < 0) {
        return errno == ENOSPC || errno == ENOMEM ? kLimitReached : kFailed;
    }
    return watch;
}

void InotifyChangeSource::unwatch(int watch) {
    instance_->remove(this, watch);
}

void InotifyChangeSource::expect_own_rename(int watch, std::string_view from, std::string_view to) {
    // Two events a rename: beyond the queue's capacity its events overflow it and the
    // next look walks everything, so what they would have told is not needed; an event
    // taken for a change lists its directory once more, nothing worse. The memory of a
    // pass that renames a million entries stays bounded.
    if (own_renames_dropped_ || own_renames_.size() >= InotifyInstance::kMostQueued) {
        if (!own_renames_dropped_) {
            own_renames_.clear();
            own_renames_dropped_ = true;
        }
        return;
    }
    own_renames_.emplace(watch, own_rename_key(true, from));
    own_renames_.emplace(watch, own_rename_key(false, to));
}

bool InotifyChangeSource::is_own_rename(int watch, uint32_t mask, std::string_view name) {
    if ((mask & (IN_MOVED_FROM | IN_MOVED_TO)) == 0) {
        return false;
    }
    return own_renames_.erase({watch, own_rename_key((mask & IN_MOVED_FROM) != 0, name)}) > 0;
}

DirectoryChanges InotifyChangeSource::take_changes() {
    DirectoryChanges changes;
    InotifyInstance::Queue queue = instance_->take(this);
    if (queue.overflowed) {
        changes.overflowed = changes.walk_all = true;
    }
    for (const InotifyInstance::Event& event : queue.events) {
        const uint32_t mask = event.mask;
        const std::string_view name = event.name;
        if (mask & IN_IGNORED) {
            // The watch ended: the directory was deleted (or the watch given back).
            // Whatever takes its name later is another directory, even with the same
            // inode number.
            changes.gone.push_back(event.watch);
        } else if (mask & IN_UNMOUNT) {
            changes.walk_all = true; // what lies below the mount point now is unknown
        } else if (mask & IN_DELETE_SELF) {
            changes.gone.push_back(event.watch);
        } else if (mask & IN_MOVE_SELF) {
            // The parent's watch reports the same change by name; the watched folder
            // itself is checked by path at every poll.
        } else if ((mask & (IN_MODIFY | IN_CLOSE_WRITE)) && !(mask & IN_ISDIR) && is_system_file(name)) {
            // Writes to names no snapshot records (the central log among them).
        } else if (!is_own_rename(event.watch, mask, name)) {
            changes.watches.push_back(event.watch);
        }
    }
    // A rename's notifications are queued before the rename returns, so any that were
    // not met above will never come.
    own_renames_.clear();
    own_renames_dropped_ = false;
    std::sort(changes.watches.begin(), changes.watches.end());
    changes.watches.erase(std::unique(changes.watches.begin(), changes.watches.end()), changes.watches.end());
    std::sort(changes.gone.begin(), changes.gone.end());
    changes.gone.erase(std::unique(changes.gone.begin(), changes.gone.end()), changes.gone.end());
    return changes;
}

bool kernel_sees_every_change(long file_system_type) {
    // Network file systems and FUSE: changes made on another machine or by the
    // user-space server raise no notification here.
    constexpr unsigned long kRemote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFE534D42, // SMB2
        0xFF534D42, // CIFS
        0x65735546, // FUSE
        0x73757245, // Coda
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x01021997, // 9P
        0x00C36400, // Ceph
        0x564C,     // NCP
        0x7461636F, // OCFS2
        0x01161970, // GFS2
        0x0BD00BD0, // Lustre
        0x50595342, // OrangeFS
    };
    const auto type = static_cast<unsigned long>(file_system_type) & 0xFFFFFFFFul;
    for (unsigned long remote : kRemote) {
        if (type == remote) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<ChangeSource> change_source_for(long file_system_type, size_t watch_limit) {
    if (!kernel_sees_every_change(file_system_type)) {
        return std::make_unique<WalkingChangeSource>(WalkReason::RemoteFileSystem);
    }
    return InotifyChangeSource::create(watch_limit);
}

std::unique_ptr<ChangeSource> make_change_source(int root_fd) {
    struct statfs info {};
    if (::fstatfs(root_fd, &info) != 0) {
        return std::make_unique<WalkingChangeSource>(WalkReason::NotificationUnusable, errno_message(errno));
    }
    return change_source_for(static_cast<long>(info.f_type));
}

} // namespace sorvane
