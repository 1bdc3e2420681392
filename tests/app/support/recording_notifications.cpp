/*
 * Builds notification routes that end in a list and counters instead of on the desktop. The native
 * route reports failure at once, the tray route stores the announcement and reports delivery, and
 * the script and sound routes add to counters they hold by reference in the RecordedNotifications
 * object.
 */
#include "tests/app/support/recording_notifications.h"

namespace sorvane::test {
namespace {

class NoService : public UserNotificationService {
public:
    Authorization request_authorization() override { return {}; }
    void post(const UserNotification&, Completion done) override {
        done(RouteResult::failed("no notification service in this test"), false);
    }
};

class CountingScript : public ScriptNotifier {
public:
    explicit CountingScript(int& count) : count_(count) {}
    RouteResult post(const std::string&, const std::string&) override {
        ++count_;
        return RouteResult::delivered();
    }

private:
    int& count_;
};

class CountingSound : public AlertSound {
public:
    explicit CountingSound(int& count) : count_(count) {}
    void play() override { ++count_; }

private:
    int& count_;
};

} // namespace

std::function<NotificationChain::Routes(NotificationChain::TrayRoute)> RecordedNotifications::routes() {
    // The tray route passed in is ignored in favour of the recording one. Each call builds new
    // notifiers on the same counters, so counts add up across calls.
    return [this](NotificationChain::TrayRoute) {
        NotificationChain::Routes routes;
        routes.native = std::make_unique<NoService>();
        routes.tray = [this](const Announcement& announcement) {
            shown.push_back(announcement);
            return RouteResult::delivered();
        };
        routes.script = std::make_unique<CountingScript>(scripts);
        routes.sound = std::make_unique<CountingSound>(sounds);
        return routes;
    };
}

} // namespace sorvane::test
