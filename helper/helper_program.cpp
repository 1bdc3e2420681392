#include "helper/helper_program.h"

#include "helper/bundle_watch.h"
#include "helper/folder_checker.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>

namespace sorvane {
namespace {

constexpr int kTicksBetweenBundleChecks = 60;

void print(std::ostream& out, const std::string& line) {
    out << (line + "\n") << std::flush;
}

// Waits up to one second for an interrupt or termination request; returns the signal
// or 0. The signals are blocked in every thread, so only this wait receives them.
int wait_one_tick(const sigset_t& signals) {
    timespec timeout{1, 0};
    for (;;) {
        const int received = ::sigtimedwait(&signals, nullptr, &timeout);
        if (received > 0) {
            return received;
        }
        if (errno == EAGAIN) {
            return 0;
        }
        // EINTR: another signal interrupted the wait; the tick simply ends early.
        return 0;
    }
}

} // namespace

int run_helper(const std::string& home, const std::string& executable, std::ostream& out) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before any thread starts, so folder threads inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<FolderChecker> checker;
    try {
        print(out, "Sorvane Helper 시작됨");
        print(out, "실행 경로: " + executable);
        checker = std::make_unique<FolderChecker>(home, out);
        checker->log().log_message("Sorvane Helper 프로세스 시작");
        BundleWatch bundle(executable, checker->config(), checker->log());
        bundle.check();
        checker->start_checking();
        int tick = 0;
        for (;;) {
            if (const int received = wait_one_tick(signals); received != 0) {
                print(out, "체킹 중지됨");
                checker->stop_checking();
                break;
            }
            if (++tick >= kTicksBetweenBundleChecks) {
                tick = 0;
                bundle.check();
            }
        }
    } catch (const std::exception& e) {
        print(out, std::string("오류 발생: ") + e.what());
        if (checker) {
            checker->stop_checking();
        }
    }
    // Folder threads are never joined and may be in the middle of a poll: the checker
    // they work on stays until the process ends.
    checker.release();
    return 0;
}

} // namespace sorvane
