/*
 * Works out the size of a fault run and its random seed from environment variables, falling back
 * to built-in figures.
 */
#include "tests/faults/fault_settings.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace sorvane::test {
namespace {

int variable_or(const char* name, int fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    // Text that is no number parses as 0, so it gives the fallback just as "0" or "-3" does.
    const int parsed = std::atoi(value);
    return parsed > 0 ? parsed : fallback;
}

} // namespace

FaultScale fault_scale() {
    const bool full = variable_or("SORVANE_FAULT_FULL", 0) != 0;
    const FaultScale base = full ? FaultScale{20, 10000, 1000, 2000, 20} : FaultScale{5, 2000, 250, 300, 5};
    return {
        variable_or("SORVANE_FAULT_ROUNDS", base.rounds),
        variable_or("SORVANE_FAULT_ENTRIES", base.entries),
        variable_or("SORVANE_FAULT_CHANGES", base.changes),
        variable_or("SORVANE_FAULT_LOG_LINES", base.log_lines),
        variable_or("SORVANE_FAULT_CRASH_STARTS", base.crash_starts),
    };
}

std::mt19937 fault_random() {
    // The fresh seed lies between 1 and 1000000000: it fits an int and is never 0, which
    // variable_or would refuse when the printed seed is set again.
    const unsigned seed = static_cast<unsigned>(
        variable_or("SORVANE_FAULT_SEED", static_cast<int>(std::random_device{}() % 1000000000u) + 1));
    std::cout << "SORVANE_FAULT_SEED=" << seed << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return std::mt19937(seed);
}

} // namespace sorvane::test
