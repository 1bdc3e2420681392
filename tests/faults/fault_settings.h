// How hard the fault tests push. The test command runs a short form; a person sets
// SORVANE_FAULT_FULL=1 for the full form, and single variables to change one figure.
#pragma once

#include <random>
#include <string>

namespace sorvane::test {

struct FaultScale {
    int rounds;       // kill-and-restart rounds (SORVANE_FAULT_ROUNDS)
    int entries;      // entries of a tree under conversion (SORVANE_FAULT_ENTRIES)
    int changes;      // configuration changes per writer (SORVANE_FAULT_CHANGES)
    int log_lines;    // log lines per writer (SORVANE_FAULT_LOG_LINES)
    int crash_starts; // starts of a crashing job (SORVANE_FAULT_CRASH_STARTS)
};

// The figures for this run, each one read from its variable when that is set.
FaultScale fault_scale();

// A random source whose seed is SORVANE_FAULT_SEED when set, else a fresh one; the seed
// is printed so that a failing run can be repeated.
std::mt19937 fault_random();

} // namespace sorvane::test
