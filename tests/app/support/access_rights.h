// Folder permissions that hold in tests even when they run as root: while an object of
// this class lives, the calling thread (and every thread it starts) has no right to
// read or search folders that its permission bits deny.
#pragma once

#include <linux/capability.h>

namespace sorvane::test {

class PermissionBitsEnforced {
public:
    PermissionBitsEnforced();  // drops the override rights from the effective set
    ~PermissionBitsEnforced(); // restores them
    PermissionBitsEnforced(const PermissionBitsEnforced&) = delete;
    PermissionBitsEnforced& operator=(const PermissionBitsEnforced&) = delete;

    // A folder with mode 000 can really not be listed now.
    static bool denies_listing(const char* folder);

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace sorvane::test
