// A request to stop a conversion, made by SIGINT or SIGTERM: the handler only sets
// the two fields, and the walk looks at `requested` between two entries.
#pragma once

#include <atomic>

namespace sorvane::converter {

struct StopRequest {
    std::atomic<bool> requested{false};
    std::atomic<int> signal{0}; // the signal that asked, 0 for none

    // The conventional status of a program ended by that signal: 128 + its number.
    int exit_status() const { return 128 + signal.load(std::memory_order_relaxed); }
};

// From now on SIGINT and SIGTERM set `request` instead of ending the process; a second
// signal changes nothing more (the run is already stopping). `request` must live as
// long as the process.
void stop_on_signals(StopRequest& request);

} // namespace sorvane::converter
