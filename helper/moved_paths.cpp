#include "helper/moved_paths.h"

namespace sorvane {

std::string MovedPaths::current(std::string_view original) const {
    if (moved_.empty()) {
        return std::string(original);
    }
    // The nearest moved ancestor decides; folders that were never recorded (hidden
    // ones) lie between, so walk up one component at a time.
    for (size_t slash = original.rfind('/'); slash != std::string_view::npos && slash > 0;
         slash = original.rfind('/', slash - 1)) {
        auto found = moved_.find(std::string(original.substr(0, slash)));
        if (found != moved_.end()) {
            return found->second + std::string(original.substr(slash));
        }
    }
    return std::string(original);
}

void MovedPaths::note(std::string_view original, const std::string& now) {
    if (original != now) {
        moved_[std::string(original)] = now;
    }
}

} // namespace sorvane
