// Which directories of one watched tree may have changed since the last question, or
// "unknown: walk it all". The folder model asks once per poll and lists only what the
// answer names. One implementation per platform, chosen by the build; walking the
// whole tree every time is the portable answer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

struct DirectoryChanges {
    bool walk_all = false;    // nothing can be said: walk the whole tree
    bool overflowed = false;  // notifications were lost (also sets walk_all)
    std::vector<int> watches; // watches whose directories may have changed
    std::vector<int> gone;    // watches that ended: their directories were deleted
};

// Why a source walks instead of being told about changes.
enum class WalkReason {
    Portable,             // this platform has no notification source
    RemoteFileSystem,     // the kernel does not see changes made on other machines
    NotificationUnusable, // the notification source could not be set up
};

class ChangeSource {
public:
    static constexpr int kNoWatch = -1;      // this source needs no watches
    static constexpr int kLimitReached = -2; // no more watches can be set up
    static constexpr int kFailed = -3;       // this directory cannot be watched

    virtual ~ChangeSource() = default;

    // Starts watching the open directory; returns its watch (a number at or above 0),
    // kNoWatch, kLimitReached or kFailed (errno tells why).
    virtual int watch(int directory_fd) = 0;
    virtual void unwatch(int watch) = 0;
    // What changed since the last call. Never blocks.
    virtual DirectoryChanges take_changes() = 0;
    // The helper itself renamed `from` to `to` in the watched directory: the
    // notifications of that rename are not changes.
    virtual void expect_own_rename(int watch, std::string_view from, std::string_view to) = 0;
    // Set when the source walks: the reason why, and any detail (an error text).
    virtual const WalkReason* walk_reason() const { return nullptr; }
    virtual std::string walk_detail() const { return {}; }
};

// The whole tree at every poll: the portable behaviour, and the fall-back wherever
// notification cannot be trusted.
class WalkingChangeSource final : public ChangeSource {
public:
    explicit WalkingChangeSource(WalkReason reason, std::string detail = {})
        : reason_(reason), detail_(std::move(detail)) {}
    int watch(int) override { return kNoWatch; }
    void unwatch(int) override {}
    DirectoryChanges take_changes() override { return {true, false, {}, {}}; }
    void expect_own_rename(int, std::string_view, std::string_view) override {}
    const WalkReason* walk_reason() const override { return &reason_; }
    std::string walk_detail() const override { return detail_; }

private:
    WalkReason reason_;
    std::string detail_;
};

// Makes the source for a watched tree whose root is open as `root_fd`.
using ChangeSourceFactory = std::function<std::unique_ptr<ChangeSource>(int root_fd)>;

// The platform's source (chosen by the build): on Linux inotify, except on file systems
// whose changes the kernel may not see, which are walked.
std::unique_ptr<ChangeSource> make_change_source(int root_fd);

} // namespace sorvane
