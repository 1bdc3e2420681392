#include "helper/idle_io_priority.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace sorvane {
namespace {

// From the kernel's ioprio interface; the C library has no wrapper.
constexpr int kWhoProcess = 1; // with 0: the calling thread
constexpr int kClassShift = 13;
constexpr int kClassIdle = 3;

} // namespace

IdleIoPriority::IdleIoPriority() {
    saved_ = static_cast<int>(::syscall(SYS_ioprio_get, kWhoProcess, 0));
    // Failing to lower the priority only leaves the walk as it was.
    ::syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);
}

IdleIoPriority::~IdleIoPriority() {
    if (saved_ >= 0) {
        ::syscall(SYS_ioprio_set, kWhoProcess, 0, saved_);
    }
}

} // namespace sorvane
