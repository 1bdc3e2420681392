// What the folder list needs of automatic conversion: whether it is on, the refusal
// while its switch is busy, and the agent restart after a folder change. The
// automatic-conversion controller answers it; the folder registry sees only this.
#pragma once

#include <functional>

namespace sorvane {

class FolderChangeFollower {
public:
    virtual ~FolderChangeFollower() = default;

    // Whether the configuration records conversion as on.
    virtual bool enabled() const = 0;
    // True (after a box) while the switch's job runs.
    virtual bool refuse_while_busy() = 0;
    // Keeps a running helper in step with the new list, then calls `then`.
    virtual void follow_folder_change(bool has_folders, std::function<void()> then = {}) = 0;
};

} // namespace sorvane
