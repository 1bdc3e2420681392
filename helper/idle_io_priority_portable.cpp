// Platforms without I/O priorities here walk at the usual priority.
#include "helper/idle_io_priority.h"

namespace sorvane {

IdleIoPriority::IdleIoPriority() = default;
IdleIoPriority::~IdleIoPriority() = default;

} // namespace sorvane
