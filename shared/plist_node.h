// Ownership of a libplist node tree: freed with the library's own function when the
// owner goes. Header only, for the parts that link libplist (the agent's property
// list writer and the launchd stand-in's reader); the core itself does not.
#pragma once

#include <memory>
#include <plist/plist.h>

namespace sorvane {

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};

using PlistNode = std::unique_ptr<void, PlistDeleter>;

} // namespace sorvane
