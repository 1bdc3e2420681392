// Real HTTPS requests against a local feed server whose certificate is made at start.
#include "app/update/update_checker.h"
#include "app/update_rules/iso_datetime.h"
#include "tests/app/update/feed_server.h"
#include "tests/support/temp_home.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <pthread.h>
#include <thread>

namespace sorvane {
namespace {

using namespace std::chrono;
using test::TempHome;
using test::TestFeedServer;

// Runs UpdateChecker against one server shared by the suite, while each test gets its own home
// directory and configuration. The server's request record therefore grows across tests, and a
// test that expects no request needs a path that no other test fetches.
class FeedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new TestFeedServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    // Each call gives a new checker over the same config_, so what one checker stores, such as a
    // skipped version, is seen by the next.
    UpdateChecker checker(const std::string& path, bool trust_server = true) const {
        UpdateCheckerOptions options;
        options.feed_url = server->url(path);
        options.app_version = "1.0.0";
        options.extra_ca_file = trust_server ? server->ca_file() : "";
        options.timeout = milliseconds(1500);
        // A fixed clock lets tests compare the stored time as an exact string. The lambda holds
        // its own copy and does not refer to the fixture.
        options.now = [now = now_] { return now; };
        return UpdateChecker(config_, options);
    }

    // The server's record of the request for `path` (path, User-Agent, Accept), or "".
    static std::string request_for(const std::string& path) {
        for (const auto& request : server->requests()) {
            // rfind with position 0 tests for a prefix. The tab is part of it, so "/deep" does not
            // match a request for "/deeper".
            if (request.rfind(path + "\t", 0) == 0) {
                return request;
            }
        }
        return "";
    }
    static bool server_saw(const std::string& path) { return !request_for(path).empty(); }

    static TestFeedServer* server;
    TempHome home_;
    // Declared after home_ because it is built from that directory's path, and destroyed before
    // it.
    ConfigManager config_{home_.path()};
    const SystemTime now_ = *parse_iso_datetime("2026-12-15T06:37:04+00:00");
};

TestFeedServer* FeedTest::server = nullptr;

TEST_F(FeedTest, FetchReadsTheFeedAndSendsOurHeaders) {
    const auto record = checker("/v/1.2.3/latest.json").fetch();
    // The value is dereferenced below, so a failed fetch has to end the test here.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["version"], "1.2.3");
    EXPECT_EQ((*record)["download_url"], "https://sorvane.example/download");
    EXPECT_EQ(request_for("/v/1.2.3/latest.json"),
              "/v/1.2.3/latest.json\tSorvane/1.0.0 (macOS)\tapplication/json");
}

TEST_F(FeedTest, FetchFollowsRedirectsOverHttps) {
    const auto record = checker("/redirect/redirect/v/2.0.0/latest.json").fetch();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ((*record)["version"], "2.0.0");
    // The server recorded a request for the final path, so the client really went on to the
    // redirect's target.
    EXPECT_TRUE(server_saw("/v/2.0.0/latest.json"));
}

TEST_F(FeedTest, FetchGivesNothingForAnythingButAFeedObject) {
    // The text after /json/ is the answer's body, percent-encoded. Each case fails for a reason of
    // its own: status, syntax, shape, size, time or protocol.
    for (const char* path : {
             "/status/404", "/status/500", "/status/204", "/text/not-json",
             "/json/%5B%22version%22%5D",                        // ["version"]
             "/json/%7B%22download_url%22%3A%22x%22%7D",         // {"download_url":"x"}
             "/json/%7B%22version%22%3A%221.2%22%7D%20trailing", // an object, then more text
             "/big",                                             // a feed, but over 64 KiB
             "/slow",                                            // answers after the time-out
             "/redirect-plain/v/9.9.9/latest.json",              // redirect away from HTTPS
         }) {
        EXPECT_FALSE(checker(path).fetch().has_value()) << path;
    }
    // The result alone could also come from following the redirect and dropping the answer. The
    // missing request shows that the target was not asked.
    EXPECT_FALSE(server_saw("/v/9.9.9/latest.json"));
}

// A feed nested 32,000 levels deep fits in the size limit; every copy of such a value
// recurses once per level, enough to exhaust the stack of the thread that checks
// (macOS gives such threads 512 KiB). It is refused, on such a thread, before it is
// parsed, as the configuration's nesting is.
TEST_F(FeedTest, FetchRefusesAFeedNestedDeeperThanTheConfigurationMay) {
    // Starts with a value, so the empty result at the end can only come from the thread storing
    // what fetch() returned.
    std::optional<Json> record = Json::object();
    const UpdateChecker deep = checker("/deep");
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Set explicitly, because the default size may be larger and would hide the recursion.
    // std::thread offers no way to choose it.
    pthread_attr_setstacksize(&attributes, 512 * 1024);
    // A pthread start routine takes a single pointer, so both addresses travel in one struct. They
    // point to locals of this test, which stay alive until the join.
    struct Call {
        const UpdateChecker* checker;
        std::optional<Json>* record;
    } call{&deep, &record};
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* c = static_cast<Call*>(argument);
                      *c->record = c->checker->fetch();
                      return nullptr;
                  },
                  &call),
              0);
    // The record may be read only after the join, since the thread writes it.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_FALSE(record.has_value());
    // Shows that the request got through, so the empty result comes from the answer and not from a
    // failed connection.
    EXPECT_TRUE(server_saw("/deep"));
}

TEST_F(FeedTest, FetchRefusesPlainHttp) {
    UpdateCheckerOptions options;
    // The path ends in plain.json, a name used nowhere else, so the check of the request record
    // cannot be misled by another test's fetch.
    options.feed_url = "http://localhost:" + std::to_string(server->plain_port()) + "/v/1.2.3/plain.json";
    EXPECT_FALSE(UpdateChecker(config_, options).fetch().has_value());
    EXPECT_FALSE(server_saw("/v/1.2.3/plain.json"));
}

TEST_F(FeedTest, FetchRefusesAServerThatIsNotTrusted) {
    EXPECT_FALSE(checker("/v/1.2.3/untrusted.json", /*trust_server=*/false).fetch().has_value());
    // The certificate is rejected during the TLS handshake, before the client sends a path, so the
    // server has no request to record.
    EXPECT_FALSE(server_saw("/v/1.2.3/untrusted.json"));
}

TEST_F(FeedTest, FetchRefusesACertificateForAnotherHostName) {
    UpdateCheckerOptions options;
    // The certificate names localhost only, not the address.
    options.feed_url = "https://127.0.0.1:" + std::to_string(server->port()) + "/v/1.2.3/by-address.json";
    // The certificate is accepted as an authority here, which leaves the host name as the one
    // reason to refuse.
    options.extra_ca_file = server->ca_file();
    EXPECT_FALSE(UpdateChecker(config_, options).fetch().has_value());
    EXPECT_FALSE(server_saw("/v/1.2.3/by-address.json"));
}

TEST_F(FeedTest, CheckAnnouncesOnlyNewerVersionsAndAlwaysStoresTheTime) {
    const struct {
        const char* path;
        bool notice;
    } cases[] = {
        {"/v/1.0.0/latest.json", false},
        {"/v/1.0.1/latest.json", true},
        {"/v/1.0/latest.json", false},
        {"/v/1.0.0.1/latest.json", true},
        {"/v/2.0-beta/latest.json", false},
        {"/json/%7B%22version%22%3A2%7D", false}, // {"version":2}
        {"/status/404", false},
        {"/text/not-json", false},
        {"/json/%7B%22release_notes_url%22%3A%22x%22%7D", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case. Otherwise the time stored by the case before would satisfy the
        // last expectation.
        ASSERT_TRUE(config_.set_last_update_check_at(std::nullopt));
        std::vector<Json> received;
        // check_now calls back before it returns, so the vector can be read on the next line
        // without waiting.
        checker(c.path).check_now([&](const Json& record) { received.push_back(record); });
        EXPECT_EQ(received.size(), c.notice ? 1u : 0u);
        EXPECT_EQ(config_.last_update_check_at(), "2026-12-15T06:37:04+00:00");
    }
}

TEST_F(FeedTest, SkippedVersionIsNotAnnouncedButLaterOnesAre) {
    // This path is never fetched: skip_version only writes to the configuration.
    ASSERT_TRUE(checker("/unused").skip_version("1.0.1"));
    int notices = 0;
    checker("/v/1.0.1/latest.json").check_now([&](const Json&) { ++notices; });
    EXPECT_EQ(notices, 0);
    // The skip covers one version and not those after it: 1.0.1 stays silent and 1.0.2 is
    // announced.
    checker("/v/1.0.2/latest.json").check_now([&](const Json&) { ++notices; });
    EXPECT_EQ(notices, 1);
}

TEST_F(FeedTest, FailingCallbackIsContained) {
    // 3.0.0 is newer than 1.0.0, so the callback is due to run and throw inside check_now.
    EXPECT_NO_THROW(checker("/v/3.0.0/latest.json").check_now([](const Json&) {
        throw std::runtime_error("receiver failed");
    }));
}

// The stop flag ends a request the server never answers long before its time-out, and
// the abandoned check stores nothing.
TEST_F(FeedTest, StopEndsAStalledCheckWithoutStoringItsTime) {
    UpdateCheckerOptions options;
    options.feed_url = server->url("/stall");
    options.extra_ca_file = server->ca_file();
    // Far longer than the one minute allowed below, so a check that merely ran into its time-out
    // would fail the test.
    options.timeout = minutes(2);
    const UpdateChecker stalled(config_, options);
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        // The flag is raised once the server has the request, so it interrupts a transfer under
        // way and not a check yet to start. If the request never arrives, stop stays false and the
        // ASSERT below reports it.
        if (test::wait_until([] { return server_saw("/stall"); }, seconds(10))) {
            stop = true;
        }
    });
    const auto started = steady_clock::now();
    bool called = false;
    stalled.check_now([&](const Json&) { called = true; }, &stop);
    const auto took = steady_clock::now() - started;
    // Joined before the first ASSERT, because leaving the test with a joinable std::thread would
    // end the program.
    stopper.join();
    ASSERT_TRUE(stop);
    EXPECT_LT(took, minutes(1));
    EXPECT_FALSE(called);
    // The configuration is new in this test, so an empty value means that this check wrote
    // nothing.
    EXPECT_EQ(config_.last_update_check_at(), std::nullopt);
}

} // namespace
} // namespace sorvane
