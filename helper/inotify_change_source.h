// The Linux change source: one inotify watch per directory of the tree, all in the
// helper's one inotify instance. Events on a directory's watch name that directory as
// changed; a lost queue asks for a full walk.
#pragma once

#include "helper/change_source.h"
#include "helper/inotify_instance.h"

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <utility>

namespace sorvane {

class InotifyChangeSource final : public ChangeSource {
public:
    // A source in the shared instance, or a walking source when inotify cannot be set up.
    // `watch_limit` caps the watches this source sets up below the kernel's own
    // per-user limit; reaching either is reported the same way.
    static std::unique_ptr<ChangeSource> create(size_t watch_limit = std::numeric_limits<size_t>::max());
    ~InotifyChangeSource() override;

    int watch(int directory_fd) override;
    void unwatch(int watch) override;
    DirectoryChanges take_changes() override;
    void expect_own_rename(int watch, std::string_view from, std::string_view to) override;

private:
    InotifyChangeSource(std::shared_ptr<InotifyInstance> instance, size_t watch_limit)
        : instance_(std::move(instance)), watch_limit_(watch_limit) {}
    bool is_own_rename(int watch, uint32_t mask, std::string_view name);

    std::shared_ptr<InotifyInstance> instance_;
    size_t watch_limit_;
    // (watch, "<" or ">" followed by the name) of renames the helper made itself.
    std::set<std::pair<int, std::string>> own_renames_;
    // More own renames than a queue holds were made since the last look: their events
    // are lost in any case, and the ones not recorded count as changes.
    bool own_renames_dropped_ = false;
};

// statfs's type of the file system: true when the kernel sees every change made to it
// (local file systems); false for network and user-space file systems, whose changes
// made elsewhere raise no notification.
bool kernel_sees_every_change(long file_system_type);

// The source for a tree on a file system of that type: inotify where it can be
// trusted, else the walk.
std::unique_ptr<ChangeSource> change_source_for(long file_system_type,
                                                size_t watch_limit = std::numeric_limits<size_t>::max());

} // namespace sorvane
