// The due test, the skip and the worker thread's check, without a feed server: the feed
// address points at a closed port, so every request fails at once.
#include "app/update/update_checker.h"
#include "app/update_rules/iso_datetime.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <atomic>

namespace sorvane {
namespace {

using namespace std::chrono;
using test::TempHome;

// Gives each test an empty configuration and a fixed clock. Requests fail at once, so the stored
// check time is what shows whether a check ran.
class UpdateCheckerTest : public ::testing::Test {
protected:
    UpdateCheckerOptions options() const {
        UpdateCheckerOptions result;
        result.feed_url = "https://127.0.0.1:1/sorvane/latest.json";
        result.now = [now = now_] { return now; };
        return result;
    }

    TempHome home_;
    ConfigManager config_{home_.path()};
    // Carries microseconds, so a stored time that lost its fraction would not match.
    const SystemTime now_ = *parse_iso_datetime("2026-12-15T06:37:04.123456+00:00");
};

TEST_F(UpdateCheckerTest, CheckIsDueOncePerDay) {
    // The limit is 24 hours, inclusive: one second short is not due, exactly 24 hours is.
    // "2026-12-14T07:37:04Z" lies about 23 hours back and is not due. Text that is no time counts
    // as never checked, but a disabled check is not due whatever is stored.
    const struct {
        bool enabled;
        std::optional<std::string> last_checked_at;
        bool due;
    } cases[] = {
        {true, std::nullopt, true},
        {true, format_iso_utc(now_ - hours(23)), false},
        {true, format_iso_utc(now_ - hours(24) + seconds(1)), false},
        {true, format_iso_utc(now_ - hours(24)), true},
        {true, format_iso_utc(now_ - hours(24 * 30)), true},
        {true, "2026-12-14T07:37:04Z", false},
        {true, "2026-12-14", true},
        {true, "not a date", true},
        {true, "", true},
        // A time ahead of the clock (a clock set back) must not hold checks back.
        {true, format_iso_utc(now_ + hours(1)), true},
        {false, std::nullopt, false},
        {false, "not a date", false},
    };
    // One checker serves all cases, so should_check has to read the configuration on each call and
    // not keep what it found at construction.
    const UpdateChecker checker(config_, options());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last_checked_at.value_or("(null)") + (c.enabled ? "" : ", disabled"));
        ASSERT_TRUE(config_.set_update_check_enabled(c.enabled));
        ASSERT_TRUE(config_.set_last_update_check_at(c.last_checked_at));
        EXPECT_EQ(checker.should_check(), c.due);
    }
}

TEST_F(UpdateCheckerTest, StoredTimeThatIsNotTextMeansDue) {
    // Writes the record directly to get a number where the setter takes text or nothing.
    ASSERT_TRUE(
        config_.update_config([](Json& record) { record["update_check"]["last_checked_at"] = 12345; }));
    EXPECT_TRUE(UpdateChecker(config_, options()).should_check());
}

TEST_F(UpdateCheckerTest, SkipVersionIsStored) {
    const UpdateChecker checker(config_, options());
    EXPECT_TRUE(checker.skip_version("1.0.1"));
    EXPECT_EQ(config_.skip_version(), "1.0.1");
    // A second skip replaces the first, as one version is stored.
    EXPECT_TRUE(checker.skip_version("1.0.2"));
    EXPECT_EQ(config_.skip_version(), "1.0.2");
    // Skipping a version leaves the automatic check switched on.
    EXPECT_TRUE(config_.is_update_check_enabled());
}

TEST_F(UpdateCheckerTest, BackgroundCheckStartsOnlyWhenDue) {
    const std::string recent = format_iso_utc(now_ - hours(23));
    const struct {
        bool enabled;
        std::optional<std::string> last_checked_at;
    } cases[] = {{false, std::nullopt}, {true, recent}};
    // Stays false, so the configuration is the one thing that holds these checks back.
    const std::atomic<bool> stop{false};
    for (const auto& c : cases) {
        ASSERT_TRUE(config_.set_update_check_enabled(c.enabled));
        ASSERT_TRUE(config_.set_last_update_check_at(c.last_checked_at));
        // A started check would fail at once and store its time.
        EXPECT_EQ(UpdateChecker(config_, options()).check_if_due(stop), std::nullopt);
        EXPECT_EQ(config_.last_update_check_at(), c.last_checked_at);
    }
}

TEST_F(UpdateCheckerTest, FailedCheckStoresItsTimeButAnAbandonedOneDoesNot) {
    const UpdateChecker checker(config_, options());
    // Raised before the call. The new configuration has no stored time, so a check is due and the
    // flag is what stops it.
    const std::atomic<bool> stopped{true};
    EXPECT_EQ(checker.check_if_due(stopped), std::nullopt);
    EXPECT_EQ(config_.last_update_check_at(), std::nullopt);

    // Has to come second: this check stores its time, after which no further check would be due at
    // the same clock. Both calls return nothing, so the stored time tells them apart.
    const std::atomic<bool> running{false};
    EXPECT_EQ(checker.check_if_due(running), std::nullopt);
    EXPECT_EQ(config_.last_update_check_at(), "2026-12-15T06:37:04.123456+00:00");
}

} // namespace
} // namespace sorvane
