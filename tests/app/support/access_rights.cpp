/*
 * Lowers the thread's effective capabilities on construction and puts the saved sets back on
 * destruction, so permission bits also bind a root test run.
 */
#include "tests/app/support/access_rights.h"

#include <dirent.h>
#include <initializer_list>
#include <sys/syscall.h>
#include <unistd.h>

namespace sorvane::test {

PermissionBitsEnforced::PermissionBitsEnforced() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    header_.pid = 0;
    if (::syscall(SYS_capget, &header_, saved_) != 0) {
        return;
    }
    // Only effective bits are cleared; the permitted ones stay, since without them the destructor
    // could not raise the rights again.
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        reduced[cap / 32].effective &= ~(1u << (cap % 32));
    }
    dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
}

PermissionBitsEnforced::~PermissionBitsEnforced() {
    if (dropped_) {
        ::syscall(SYS_capset, &header_, saved_);
    }
}

bool PermissionBitsEnforced::denies_listing(const char* folder) {
    DIR* dir = ::opendir(folder);
    if (dir) {
        ::closedir(dir);
        return false;
    }
    return true;
}

} // namespace sorvane::test
