/*
 * Has glibc hand free heap pages back, with no padding kept on top.
 */
#include "helper/free_memory.h"

#include <malloc.h>

namespace sorvane {

void give_back_free_memory() {
    ::malloc_trim(0);
}

} // namespace sorvane
