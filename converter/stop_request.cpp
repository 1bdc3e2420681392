#include "converter/stop_request.h"

#include <csignal>

namespace sorvane::converter {
namespace {

// Both are lock-free, so storing to them is safe in a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

StopRequest* g_request = nullptr;

extern "C" void on_stop_signal(int signal) {
    int none = 0; // the first signal names the request; a later one only repeats it
    g_request->signal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
    g_request->requested.store(true, std::memory_order_relaxed);
}

} // namespace

void stop_on_signals(StopRequest& request) {
    g_request = &request;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace sorvane::converter
