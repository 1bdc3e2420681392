// The one way tests wait: poll a condition until it holds or a time-out passes. In a
// process with a Qt application (widget tests, see gui_test_main.cpp) the waiting also
// processes the application's events, so timers, queued signals and dialogs run on.
#pragma once

#include <chrono>
#include <functional>

namespace sorvane::test {

// Checks `condition` until it holds (true) or the time-out passed (false); between two
// checks it lets the event pump run, or sleeps 50 ms when there is none.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// What runs between two checks instead of the plain sleep: the widget tests' entry point
// sets one that processes Qt events for a few milliseconds. Empty: back to sleeping.
void set_wait_pump(std::function<void()> pump);

} // namespace sorvane::test
