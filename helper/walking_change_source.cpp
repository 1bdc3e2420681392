// Platforms without a change source here walk every watched tree at every poll.
#include "helper/change_source.h"

namespace sorvane {

std::unique_ptr<ChangeSource> make_change_source(int) {
    return std::make_unique<WalkingChangeSource>(WalkReason::portable);
}

} // namespace sorvane
