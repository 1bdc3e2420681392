// Gives memory the process no longer uses back to the system: after the helper forgot
// many entries at once, its resident size shrinks again instead of staying at its peak.
#pragma once

namespace sorvane {

void give_back_free_memory();

} // namespace sorvane
