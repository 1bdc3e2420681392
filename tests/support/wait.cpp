/*
 * Polls a condition against a steady clock, so changes to the system time do not stretch or cut
 * the wait; the pump is one process-wide function.
 */
#include "tests/support/wait.h"

#include <thread>
#include <utility>

namespace sorvane::test {
namespace {

std::function<void()>& pump() {
    static std::function<void()> instance;
    return instance;
}

} // namespace

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so even a zero time-out checks once.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (pump()) {
            pump()();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    return true;
}

void set_wait_pump(std::function<void()> next) {
    pump() = std::move(next);
}

} // namespace sorvane::test
