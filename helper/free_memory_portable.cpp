// Elsewhere the allocator decides on its own when to give memory back.
#include "helper/free_memory.h"

namespace sorvane {

void give_back_free_memory() {}

} // namespace sorvane
