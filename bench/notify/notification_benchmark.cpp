// Time a notification costs the thread that shows it when the desktop's notification
// server takes the calls and never answers (bench/notify/notifications.sh starts one):
// each NotificationChain::notify() call is timed, and a 10 ms timer on the same thread
// measures the longest stretch the event loop stood still until every notification
// had reached its fallback route.
//   sorvane-notify-bench [notifications=100]
// Run with HOME pointing at a scratch folder (the chain reads the configuration and
// writes its diagnostic lines there).
#include "app/notify/notification_chain.h"
#include "platform/freedesktop_notifications.h"
#include "platform/osascript_notifier.h"
#include "shared/log_writer.h"
#include "tests/support/event_loop_gaps.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Silence : public sorvane::AlertSound {
public:
    void play() override {}
};

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(p * static_cast<double>(values.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const char* home = std::getenv("HOME");
    if (home == nullptr || !QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "needs HOME and a session bus (run bench/notify/notifications.sh)\n");
        return 2;
    }
    sorvane::ConfigManager config(home);
    int fell_back = 0;
    sorvane::NotificationChain::Routes routes{std::make_unique<sorvane::FreedesktopNotifications>(
                                                  QStringLiteral("소르바네"), QDBusConnection::sessionBus()),
                                              [&fell_back](const sorvane::Announcement&) {
                                                  ++fell_back;
                                                  return sorvane::RouteResult::delivered();
                                              },
                                              std::make_unique<sorvane::OsascriptNotifier>(),
                                              std::make_unique<Silence>()};
    sorvane::NotificationChain chain(std::move(routes), config,
                                     sorvane::NotifyDiagLog(sorvane::central_log_path_for(home)));

    QElapsedTimer clock;
    clock.start();
    sorvane::test::EventLoopGaps gaps(10);

    std::vector<double> call_us;
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        chain.notify("소르바네 변환 완료", "1개 파일 이름을 변환했습니다.");
        const auto took = std::chrono::steady_clock::now() - start;
        call_us.push_back(std::chrono::duration<double, std::micro>(took).count());
        QCoreApplication::processEvents();
    }
    const qint64 sent_ms = clock.elapsed();
    QEventLoop until_all_fell_back;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (fell_back >= count) {
            until_all_fell_back.quit();
        }
    });
    check.start(5);
    until_all_fell_back.exec();
    gaps.tick();

    std::printf("notifications: %d against a server that never answers\n", count);
    std::printf("notify() on the calling thread: median %.1f us, 90%% %.1f us, max %.1f us\n",
                percentile(call_us, 0.5), percentile(call_us, 0.9), percentile(call_us, 1.0));
    std::printf("all sent after %lld ms; all on their fallback route after %lld ms\n",
                static_cast<long long>(sent_ms), static_cast<long long>(clock.elapsed()));
    std::printf("longest event-loop stall: %lld ms\n", static_cast<long long>(gaps.longest()));
    return 0;
}
