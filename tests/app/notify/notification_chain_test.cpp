// The notification chain with its real routes: a desktop notification server on a
// private session bus, recording `osascript` and sound player programs on the search
// PATH, and the diagnostic lines in the central log. The server's answers arrive
// through the event loop, so the tests turn it while they wait.
#include "app/notify/notification_chain.h"
#include "platform/coalesced_alert_sound.h"
#include "platform/freedesktop_notifications.h"
#include "platform/osascript_notifier.h"
#include "tests/app/notify/notification_server_process.h"
#include "tests/app/notify/qt_test_application.h"
#include "tests/support/event_loop_gaps.h"
#include "tests/support/process_runner.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_files.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace sorvane {
namespace {

// The alert sound, counted where it would play.
class CountedSound : public AlertSound {
public:
    // The chain takes ownership of the sound, so the count is shared and the fixture can still
    // read it.
    explicit CountedSound(std::shared_ptr<int> count) : count_(std::move(count)) {}
    void play() override { ++*count_; }

private:
    std::shared_ptr<int> count_;
};

using namespace std::chrono_literals;

[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new test::QtTestApplication<QCoreApplication>);

const std::string kTitle = "소르바네 변환 완료";
const std::string kMessage = "1개 파일 이름을 변환했습니다.";

// A program that records each run's arguments in <folder>/<name>.calls/, one file per run.
void write_recorder(const std::string& folder, const std::string& name) {
    // The script writes to a temporary name and renames it when complete, so a file ending in
    // .done is never half written. Each argument ends with a NUL byte because arguments may
    // contain line breaks.
    const std::string path = folder + "/" + name;
    test::write_text(path, "#!/bin/sh\n"
                           "dir=\"$(dirname \"$0\")/" +
                               name +
                               ".calls\"\n"
                               "mkdir -p \"$dir\"\n"
                               "f=$(mktemp \"$dir/run.XXXXXX\")\n"
                               "printf '%s\\0' \"$@\" > \"$f\"\n"
                               "mv \"$f\" \"$f.done\"\n");
    ::chmod(path.c_str(), 0755);
}

// The arguments of each finished run of a recorder.
std::vector<std::vector<std::string>> recorded_runs(const std::string& folder, const std::string& name) {
    std::vector<std::vector<std::string>> runs;
    const std::string dir = folder + "/" + name + ".calls";
    if (!test::exists(dir)) {
        return runs;
    }
    // Files without the .done ending belong to runs still being written and are left for a later
    // poll.
    for (const auto& entry : test::list_names(dir)) {
        if (!entry.ends_with(".done")) {
            continue;
        }
        const std::string bytes = test::read_text(dir + "/" + entry);
        std::vector<std::string> args;
        size_t start = 0;
        // Splits at the terminators: for "-e", NUL, "x", NUL the ends are found at 2 and 4, giving
        // "-e" and "x". The search from 5 finds nothing, so no empty argument is added at the end.
        for (size_t end = bytes.find('\0'); end != std::string::npos; end = bytes.find('\0', start)) {
            args.push_back(bytes.substr(start, end - start));
            start = end + 1;
        }
        runs.push_back(args);
    }
    return runs;
}

// Builds chains from the real D-Bus and osascript routes, with a scripted tray route and a counted
// sound. Without start_server() nobody owns the notification name, so the native route fails and
// the chain moves on to the tray and then the script.
class NotificationChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "the test needs a session bus";
        write_recorder(bin_.path(), "osascript");
        // The recorder's folder goes in front so that it is found before any real osascript. The
        // old value is kept because the recorder itself needs dirname, mkdir, mktemp and mv.
        const char* path = std::getenv("PATH");
        ::setenv("PATH", (bin_.path() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
        config_ = std::make_unique<ConfigManager>(home_.path());
    }

    using Answers = test::NotificationServerProcess::Answers;

    void start_server(const std::vector<std::string>& capabilities = {}, Answers answers = Answers::Always) {
        server_ = std::make_unique<test::NotificationServerProcess>(bin_.path() + "/server.jsonl",
                                                                    capabilities, answers);
        ASSERT_TRUE(server_->ready()) << server_->err();
    }

    std::vector<nlohmann::json> server_calls() const { return server_->calls(); }

    // Takes a time-out for the server's answer and, if given, a sound that replaces the counting
    // one. The tray function holds this fixture's pointer and reads tray_result_ and tray_throws_
    // on each call, so a test may change them after building the chain, but the chain must not
    // outlive the fixture.
    NotificationChain make_chain(int timeout_ms = 3000, std::unique_ptr<AlertSound> sound = nullptr) {
        NotificationChain::Routes routes{
            std::make_unique<FreedesktopNotifications>("소르바네", QDBusConnection::sessionBus(), timeout_ms),
            [this](const Announcement& announcement) {
                // Recorded before the throw, so a tray that fails by exception still counts as
                // tried.
                tray_seen_.push_back(announcement);
                if (tray_throws_) {
                    throw std::runtime_error("tray exploded");
                }
                return tray_result_;
            },
            std::make_unique<OsascriptNotifier>(),
            sound ? std::move(sound) : std::make_unique<CountedSound>(sounds_),
        };
        return NotificationChain(std::move(routes), *config_, NotifyDiagLog(home_.log_path()));
    }

    std::vector<std::string> diagnostics() const {
        return test::log_messages(test::read_text(home_.log_path()));
    }

    // Counts finished runs only, since recorded_runs() skips the others.
    size_t runs_of(const std::string& name) const { return recorded_runs(bin_.path(), name).size(); }

    // Waits until the chain has written `count` diagnostic lines.
    bool wait_for_diagnostics(size_t count) const {
        // Asks for at least the count, so tests that need an exact number compare the list
        // afterwards.
        return test::wait_until([&] { return diagnostics().size() >= count; }, 10s);
    }

    bool wait_for_sounds(int count) const {
        return test::wait_until([&] { return *sounds_ >= count; }, 10s);
    }

    bool wait_for_runs(const std::string& name, size_t count) const {
        return test::wait_until([&] { return runs_of(name) >= count; }, 10s);
    }

    // Detached programs are not waited for; give one that should not run the time to show
    // up, with the event loop turning so that no late answer is missed either.
    static void settle() {
        // The condition is never true, so the full 500 ms pass.
        test::wait_until([] { return false; }, 500ms);
    }

    test::TempHome home_;
    test::TempDir bin_;
    std::shared_ptr<int> sounds_ = std::make_shared<int>(0); // alert sounds played
    std::unique_ptr<ConfigManager> config_;
    std::unique_ptr<test::NotificationServerProcess> server_;
    // Unavailable by default, so a test that sets nothing falls through the tray to the script.
    RouteResult tray_result_ = RouteResult::unavailable();
    bool tray_throws_ = false;
    std::vector<Announcement> tray_seen_;
};

TEST_F(NotificationChainTest, ServerShowsTheBannerAndNothingElseRuns) {
    start_server();
    auto chain = make_chain();
    chain.notify(kTitle, "\"<b>&.txt\"를 찾을 수 없습니다.\n다시", NotificationKind::Warning, 7000);
    ASSERT_TRUE(wait_for_diagnostics(1));

    // The server writes its record before it replies, and the chain writes its line after the
    // reply, so the call is in the file once the diagnostic is there.
    const auto calls = server_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["app_name"], "소르바네");
    EXPECT_EQ(calls[0]["summary"], kTitle);
    EXPECT_EQ(calls[0]["body"], "\"<b>&.txt\"를 찾을 수 없습니다.\n다시"); // the server reads no markup
    EXPECT_EQ(calls[0]["hints"]["suppress-sound"], true); // the server has no sound: the player plays it
    EXPECT_FALSE(calls[0]["hints"].contains("sound-name"));
    // The 7000 ms given to notify() are not passed on here; -1 leaves the duration to the server.
    EXPECT_EQ(calls[0]["expire_timeout"], -1);
    EXPECT_EQ(diagnostics(), std::vector<std::string>{"[notify] native ok: " + kTitle});
    EXPECT_TRUE(tray_seen_.empty());
    ASSERT_TRUE(wait_for_sounds(1));
    // The script runs detached, so a count of zero means something only after a pause.
    settle();
    EXPECT_EQ(runs_of("osascript"), 0u);
}

// The server learns whose banner it is (the installed icon and desktop entry) and how
// much it matters, from the kind of the notification.
TEST_F(NotificationChainTest, TheBannerSaysWhoseItIsAndHowUrgent) {
    start_server();
    auto chain = make_chain();
    const struct {
        NotificationKind kind;
        int urgency;
        const char* category;
    } cases[] = {
        {NotificationKind::Info, 1, "transfer.complete"},
        {NotificationKind::Warning, 1, "transfer.error"},
        {NotificationKind::Error, 2, "transfer.error"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        chain.notify(kTitle, kMessage, cases[i].kind);
        // One call is sent per step, so a size above i means that entry i is this step's banner.
        ASSERT_TRUE(test::wait_until([&] { return server_calls().size() > i; }, 10s));
        const auto call = server_calls()[i];
        SCOPED_TRACE(call.dump());
        EXPECT_EQ(call["app_icon"], "app.sorvane.Sorvane");
        EXPECT_EQ(call["hints"]["desktop-entry"], "app.sorvane.Sorvane");
        EXPECT_EQ(call["hints"]["urgency"], cases[i].urgency);
        // JSON shows a byte and an int alike, so the signature is checked separately: the
        // notification specification wants urgency as a byte.
        EXPECT_EQ(call["hint_types"]["urgency"], "y");
        EXPECT_EQ(call["hints"]["category"], cases[i].category);
    }
}

// A server that announces "sound" plays the sound with the banner, named by the sound
// theme, and the application's own player stays silent; with the sound switched off
// neither plays.
TEST_F(NotificationChainTest, AServerWithSoundPlaysItInsteadOfThePlayer) {
    start_server({"body", "sound"});
    auto chain = make_chain();
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(wait_for_diagnostics(1));
    // Switched on the config the existing chain was built with, so the second notify() shows that
    // the setting is read for each notification and not once at construction.
    ASSERT_TRUE(config_->set_flag("notification_sound", false)); // the settings switch
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(wait_for_diagnostics(2));

    const auto calls = server_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["hints"]["sound-name"], "message-new-instant");
    EXPECT_FALSE(calls[0]["hints"].contains("suppress-sound"));
    EXPECT_FALSE(calls[1]["hints"].contains("sound-name"));
    EXPECT_EQ(calls[1]["hints"]["suppress-sound"], true);
    settle();
    // Zero for two different reasons: the server had the sound for the first banner, and the
    // switch was off for the second.
    EXPECT_EQ(static_cast<size_t>(*sounds_), 0u);
}

// A server that takes the calls and never answers holds nothing up: notify() returns
// at once, the event loop keeps turning, and once the time-out has passed the banner
// goes to the next route with its sound.
TEST_F(NotificationChainTest, AServerThatNeverAnswersHoldsNothingUp) {
    // In this mode the server withholds its reply to GetCapabilities as well as to Notify, so
    // waiting for either one would block the caller.
    start_server({}, Answers::Never);
    tray_result_ = RouteResult::delivered();
    // Shorter than the default 3000 ms to keep the test quick, yet long enough to tell a blocked
    // loop from a running one.
    auto chain = make_chain(1000);
    chain.request_authorization();

    QElapsedTimer clock;
    clock.start();
    test::EventLoopGaps gaps(10);
    chain.notify(kTitle, kMessage);
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(test::wait_until([&] { return tray_seen_.size() == 2; }, 10s));
    // The 100 ms below the time-out allow for timer inaccuracy.
    EXPECT_GE(clock.elapsed(), 900) << "the time-out had not passed";
    gaps.tick();
    // A blocking call would stop the loop for about the whole 1000 ms, so a limit of 500 separates
    // the two cases and still tolerates a slow machine.
    EXPECT_LT(gaps.longest(), 500) << "the event loop stood still while the server kept silent";

    const auto lines = diagnostics();
    // Two notifications with two lines each: the native failure and the tray success.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("[notify] native 경로 실패: org.freedesktop.DBus.Error.NoReply"))
        << lines[0];
    EXPECT_EQ(lines[1], "[notify] qt ok: " + kTitle);
    EXPECT_TRUE(wait_for_sounds(2));
}

TEST_F(NotificationChainTest, BodyIsEscapedForServersThatReadMarkup) {
    start_server({"body", "body-markup"});
    auto chain = make_chain();
    chain.notify("a<b>", "\"<i>x & y</i>\"를");
    ASSERT_TRUE(wait_for_diagnostics(1));
    const auto calls = server_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["summary"], "a<b>"); // a summary is plain text for every server
    // Quotes, angle brackets and the ampersand are each escaped exactly once. Replacing the
    // ampersand after the others would escape the entities just made a second time.
    EXPECT_EQ(calls[0]["body"], "&quot;&lt;i&gt;x &amp; y&lt;/i&gt;&quot;를");
}

TEST_F(NotificationChainTest, WithoutServerTheScriptRouteGetsTheEscapedScript) {
    auto chain = make_chain();
    const std::string title = "제목 \"인용\" \\ 끝";
    // The text holds a backslash followed by a quote. Inside the script's string literal each
    // needs a backslash of its own, which gives three backslashes and a quote; the line break
    // stays as it is.
    const std::string message = "a\\\"b\n둘째 줄";
    chain.notify(title, message);
    // One line for the native failure and one for the script; a tray that is merely unavailable
    // writes none.
    ASSERT_TRUE(wait_for_diagnostics(2));

    ASSERT_TRUE(wait_for_runs("osascript", 1));
    const auto runs = recorded_runs(bin_.path(), "osascript");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0],
              (std::vector<std::string>{"-e", "display notification \"a\\\\\\\"b\n둘째 줄\" with title "
                                              "\"제목 \\\"인용\\\" \\\\ 끝\""}));
    const auto lines = diagnostics();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].starts_with("[notify] native 경로 실패: org.freedesktop.DBus.Error.ServiceUnknown"))
        << lines[0];
    EXPECT_EQ(lines[1], "[notify] osascript fallback: " + title);
    // The tray was asked first and declined, which the log alone would not show.
    EXPECT_EQ(tray_seen_.size(), 1u);
    EXPECT_TRUE(wait_for_sounds(1));
}

TEST_F(NotificationChainTest, TrayRouteOutcomes) {
    // One outcome of the tray route and what must follow. Only a delivered result stops the chain;
    // a failure, reported or thrown, is logged and the script runs. In the last case the delivered
    // value is never returned, because the exception comes first.
    struct Case {
        RouteResult tray;
        bool throws;
        std::string tray_line; // empty: none
        bool script_runs;
    };
    const Case cases[] = {
        {RouteResult::delivered(), false, "[notify] qt ok: " + kTitle, false},
        {RouteResult::unavailable(), false, "", true},
        {RouteResult::failed("no icon"), false, "[notify] qt 경로 실패: no icon", true},
        {RouteResult::delivered(), true, "[notify] qt 경로 실패: tray exploded", true},
    };
    size_t scripts = 0;
    for (const auto& c : cases) {
        // Each case starts with an empty log, so its lines can be compared whole. On the first
        // pass there may be no file yet, which remove() reports by its result and not by an
        // exception.
        std::filesystem::remove(home_.log_path());
        tray_result_ = c.tray;
        tray_throws_ = c.throws;
        tray_seen_.clear();
        auto chain = make_chain();
        chain.notify(kTitle, kMessage, NotificationKind::Error, 1234);
        ASSERT_TRUE(test::wait_until([&] { return !tray_seen_.empty(); }, 10s));

        ASSERT_EQ(tray_seen_.size(), 1u);
        // The tray gets every field unchanged, including the 1234 ms duration that the desktop
        // server is not given.
        EXPECT_EQ(tray_seen_[0], (Announcement{kTitle, kMessage, NotificationKind::Error, 1234}));
        std::vector<std::string> expected;
        if (!c.tray_line.empty()) {
            expected.push_back(c.tray_line);
        }
        if (c.script_runs) {
            expected.push_back("[notify] osascript fallback: " + kTitle);
            ++scripts;
        }
        // Read without another wait, so the chain must write its lines in the same turn of the
        // event loop that called the tray.
        auto lines = diagnostics();
        ASSERT_FALSE(lines.empty());
        lines.erase(lines.begin()); // the native route's failure
        EXPECT_EQ(lines, expected) << c.tray_line;
    }
    // The recorder's folder is not cleared between cases, so the total is compared: three of the
    // four cases run the script. After the pause the exact count also catches a run too many.
    ASSERT_TRUE(wait_for_runs("osascript", scripts));
    settle();
    EXPECT_EQ(runs_of("osascript"), scripts);
}

TEST_F(NotificationChainTest, MissingScriptRunnerLosesTheNotification) {
    // PATH is replaced and not extended, which hides the recorder from SetUp() as well. With no
    // server and an unavailable tray, the last route fails too.
    test::TempDir empty;
    ::setenv("PATH", empty.path().c_str(), 1);
    auto chain = make_chain();
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(wait_for_diagnostics(2));
    const auto lines = diagnostics();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "[notify] 모든 경로 실패: [Errno 2] No such file or directory: 'osascript'");
}

TEST_F(NotificationChainTest, SoundOncePerNotificationAndNoneWhenSwitchedOff) {
    start_server();
    auto chain = make_chain();
    EXPECT_TRUE(config_->flag("notification_sound")); // the default
    chain.notify(kTitle, kMessage);
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(wait_for_sounds(2));

    ASSERT_TRUE(config_->set_flag("notification_sound", false)); // the settings switch
    // Reads the setting back through load_config(), so the switch is checked in the configuration
    // itself and not only through its effect.
    EXPECT_FALSE(config_->load_config()["notification_sound"].get<bool>());
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(wait_for_diagnostics(3));
    EXPECT_EQ(server_calls().size(), 3u); // the banner still shows
    settle();
    // Still two after the third banner, which therefore played nothing.
    EXPECT_EQ(static_cast<size_t>(*sounds_), 2u);
}

TEST_F(NotificationChainTest, NoBusFailsTheNativeRoute) {
    // No socket exists at this path, so Qt returns a connection object that is not connected.
    QDBusConnection broken =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("broken"));
    FreedesktopNotifications service(QStringLiteral("소르바네"), broken);
    // Starts as the opposite of the expected status, so the check passes only if the callback has
    // set it.
    RouteResult result = RouteResult::delivered();
    int answers = 0;
    UserNotification banner;
    banner.title = kTitle;
    service.post(banner, [&](const RouteResult& outcome, bool) {
        result = outcome;
        ++answers;
    });
    EXPECT_EQ(answers, 1) << "known at once, without the event loop";
    EXPECT_EQ(result.status, RouteResult::Status::Failed);
    EXPECT_TRUE(result.error.starts_with("no session bus: ")) << result.error;
    // Qt keeps named connections for the whole process, so the name is released here.
    QDBusConnection::disconnectFromBus(QStringLiteral("broken"));
}

// Stands in for the native route with a fixed answer about authorization; post() completes before
// it returns.
class ScriptedService : public UserNotificationService {
public:
    explicit ScriptedService(Authorization answer) : answer_(std::move(answer)) {}
    Authorization request_authorization() override { return answer_; }
    void post(const UserNotification&, Completion done) override { done(RouteResult::delivered(), false); }

private:
    Authorization answer_;
};

TEST_F(NotificationChainTest, AuthorizationProblemsAreWrittenAndIgnored) {
    make_chain().request_authorization(); // the desktop server needs no permission
    EXPECT_TRUE(diagnostics().empty());

    // The two strings are separate problems, and each becomes a line of its own. The tray function
    // may stay empty because this chain posts no banner.
    NotificationChain::Routes routes{std::make_unique<ScriptedService>(UserNotificationService::Authorization{
                                         "no presenter", "no framework"}),
                                     {},
                                     std::make_unique<OsascriptNotifier>(),
                                     std::make_unique<CountedSound>(std::make_shared<int>(0))};
    NotificationChain chain(std::move(routes), *config_, NotifyDiagLog(home_.log_path()));
    chain.request_authorization();
    EXPECT_EQ(diagnostics(), (std::vector<std::string>{"[notify] delegate 연결 실패 (무시): no presenter",
                                                       "[notify] 권한 요청 skip: no framework"}));
}

// Banners that come together (two helper lines in one poll) play the sound once, as
// the application's own sound does; one that comes later plays again.
TEST_F(NotificationChainTest, BannersThatComeTogetherPlayOneSound) {
    start_server();
    // The sound reads this variable by reference as its clock, so the gap between banners depends
    // on the test and not on real time.
    auto now = std::chrono::steady_clock::now();
    auto chain = make_chain(
        3000, std::make_unique<CoalescedAlertSound>(std::make_unique<CountedSound>(sounds_),
                                                    CoalescedAlertSound::kGap, [&] { return now; }));
    chain.notify(kTitle, kMessage);
    chain.notify(kTitle, kMessage);
    ASSERT_TRUE(test::wait_until([&] { return server_calls().size() == 2; }, 10s));
    ASSERT_TRUE(wait_for_diagnostics(2));
    settle();
    EXPECT_EQ(*sounds_, 1);
    // Moves the clock by exactly the gap, so the limit itself must already allow a new sound.
    now += CoalescedAlertSound::kGap;
    chain.notify(kTitle, kMessage);
    EXPECT_TRUE(wait_for_sounds(2));
}

} // namespace
} // namespace sorvane
