/*
 * Checks a pair of functions that turn a system clock time into ISO 8601 text in UTC and back.
 * Expected times come from a small helper that adds calendar fields up as durations, so they do
 * not depend on the code under test. Tables cover accepted and refused text, and a last test joins
 * both directions.
 */
#include "app/update_rules/iso_datetime.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

using namespace std::chrono;

// Nothing is range checked, so callers pass real dates; times before 1970 come out negative.
SystemTime utc(int y, unsigned m, unsigned d, int h, int min, int s, int micros = 0) {
    return SystemTime{sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s} +
                      microseconds{micros}};
}

TEST(FormatIsoUtc, WritesMicrosecondsOnlyWhenNotZero) {
    EXPECT_EQ(format_iso_utc(utc(2026, 12, 15, 6, 37, 4, 123456)), "2026-12-15T06:37:04.123456+00:00");
    // The fraction is padded to six digits: 500 microseconds give .000500, not .5.
    EXPECT_EQ(format_iso_utc(utc(2026, 12, 15, 6, 37, 4, 500)), "2026-12-15T06:37:04.000500+00:00");
    EXPECT_EQ(format_iso_utc(utc(2026, 1, 2, 3, 4, 5)), "2026-01-02T03:04:05+00:00");
    // Nanoseconds are cut, never rounded up into the next second.
    EXPECT_EQ(format_iso_utc(utc(2026, 1, 2, 3, 4, 5, 999999) + nanoseconds(999)),
              "2026-01-02T03:04:05.999999+00:00");
    // This is 999,999 microseconds before the epoch; dividing toward zero would land in 1970.
    EXPECT_EQ(format_iso_utc(utc(1969, 12, 31, 23, 59, 59, 1)), "1969-12-31T23:59:59.000001+00:00");
}

TEST(ParseIsoDatetime, ReadsCommonForms) {
    // An offset is subtracted to get here: 08:37:04+02:00 is 06:37:04 UTC. Text without an offset
    // counts as UTC.
    const auto base = utc(2026, 12, 15, 6, 37, 4);
    const struct {
        const char* text;
        SystemTime expected;
    } cases[] = {
        {"2026-12-15T06:37:04.123456+00:00", base + microseconds(123456)},
        {"2026-12-15T06:37:04+00:00", base},
        {"2026-12-15T06:37:04+0000", base},
        {"2026-12-15T06:37:04Z", base},
        {"2026-12-15T06:37:04", base},
        {"2026-12-15 06:37:04", base},
        {"2026-12-15T06:37:04.5", base + milliseconds(500)},
        {"2026-12-15T06:37:04,25Z", base + milliseconds(250)},
        {"2026-12-15T06:37:04.1234567+00:00", base + microseconds(123456)},
        {"2026-12-15T08:37:04+02:00", base},
        {"2026-12-15T01:37:04-0500", base},
        {"2026-12-15T15:37:04+09", base},
        {"20261215T063704Z", base},
        {"2026-12-15T06:37", base - seconds(4)},
        {"2026-12-15T06", base - minutes(37) - seconds(4)},
        {"2026-12-15", utc(2026, 12, 15, 0, 0, 0)},
        {"20261215", utc(2026, 12, 15, 0, 0, 0)},
        {"2028-02-29T00:00:00+00:00", utc(2028, 2, 29, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_iso_datetime(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(ParseIsoDatetime, RejectsWhatIsNotADateTime) {
    // "2026-1215" and "06:3704" mix the spellings with and without separators; either one alone is
    // accepted above.
    for (const char* text :
         {"", "yesterday", "2026", "2026-12", "2026-13-01", "2026-02-29", "2026-12-32", "2026-12-15T24:00:00",
          "2026-12-15T06:60", "2026-12-15T06:37:61", "2026-12-15T06:37:04.", "2026-12-15T06:37:04+",
          "2026-12-15T06:37:04+25:00", "2026-12-15T06:37:04 UTC", "2026-12-15T", "2026-1215",
          "2026-12-15T06:3704", " 2026-12-15", "2026-12-15\n"}) {
        EXPECT_FALSE(parse_iso_datetime(text).has_value()) << '"' << text << '"';
    }
    // A real date, but beyond what the system clock can hold.
    EXPECT_FALSE(parse_iso_datetime("9999-12-31T00:00:00+00:00").has_value());
}

TEST(ParseIsoDatetime, ReadsBackWhatIsWritten) {
    for (const auto when : {utc(2026, 12, 15, 6, 37, 4, 123456), utc(2030, 6, 1, 0, 0, 0)}) {
        // An empty result compares unequal to a time, so a failed parse fails here too.
        EXPECT_EQ(parse_iso_datetime(format_iso_utc(when)), when);
    }
}

} // namespace
} // namespace sorvane
