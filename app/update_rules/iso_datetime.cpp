#include "app/update_rules/iso_datetime.h"

#include <cstdio>

namespace sorvane {
namespace {

using namespace std::chrono;

// A cursor over the text; every reader consumes only on success.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool peek_digit() const { return pos_ < text_.size() && is_digit(text_[pos_]); }
    char next() { return text_[pos_++]; }

    bool skip(char c) {
        if (!peek(c)) {
            return false;
        }
        ++pos_;
        return true;
    }

    // Exactly `count` digits.
    std::optional<int> number(int count) {
        if (text_.size() - pos_ < static_cast<std::size_t>(count)) {
            return std::nullopt;
        }
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text_[pos_ + i];
            if (!is_digit(c)) {
                return std::nullopt;
            }
            value = value * 10 + (c - '0');
        }
        pos_ += count;
        return value;
    }

    // One or more digits of a decimal fraction, as microseconds.
    std::optional<int> fraction_micros() {
        if (!peek_digit()) {
            return std::nullopt;
        }
        int micros = 0;
        int digits = 0;
        while (peek_digit()) {
            const int digit = next() - '0';
            if (digits < 6) {
                micros = micros * 10 + digit;
                ++digits;
            }
        }
        for (; digits < 6; ++digits) {
            micros *= 10;
        }
        return micros;
    }

private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<sys_days> read_date(Reader& in) {
    const auto y = in.number(4);
    if (!y) {
        return std::nullopt;
    }
    const bool extended = in.skip('-');
    const auto m = in.number(2);
    if (!m || (extended && !in.skip('-'))) {
        return std::nullopt;
    }
    const auto d = in.number(2);
    if (!d) {
        return std::nullopt;
    }
    const year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return sys_days{date};
}

// Hours, then minutes and seconds, each with or without the colon; a fraction only
// after the seconds.
std::optional<microseconds> read_time(Reader& in) {
    const auto h = in.number(2);
    if (!h || *h > 23) {
        return std::nullopt;
    }
    microseconds result = hours{*h};
    const bool extended = in.peek(':');
    for (const microseconds unit : {microseconds(minutes(1)), microseconds(seconds(1))}) {
        if (extended ? !in.skip(':') : !in.peek_digit()) {
            return result;
        }
        const auto value = in.number(2);
        if (!value || *value > 59) {
            return std::nullopt;
        }
        result += *value * unit;
    }
    if (in.skip('.') || in.skip(',')) {
        const auto micros = in.fraction_micros();
        if (!micros) {
            return std::nullopt;
        }
        result += microseconds{*micros};
    }
    return result;
}

// "Z", or a sign with hours and optional minutes and seconds (colons optional).
std::optional<microseconds> read_offset(Reader& in) {
    if (in.skip('Z')) {
        return microseconds{0};
    }
    int sign = 0;
    if (in.skip('+')) {
        sign = 1;
    } else if (in.skip('-')) {
        sign = -1;
    } else {
        return std::nullopt;
    }
    const auto offset = read_time(in);
    if (!offset) {
        return std::nullopt;
    }
    return sign * *offset;
}

} // namespace

std::string format_iso_utc(SystemTime when) {
    const auto micros = floor<microseconds>(when);
    const auto day_start = floor<days>(micros);
    const year_month_day date{day_start};
    const hh_mm_ss clock{micros - day_start};
    char text[64];
    int length =
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                      static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                      static_cast<int>(clock.seconds().count()));
    if (clock.subseconds().count() != 0) {
        length += std::snprintf(text + length, sizeof text - length, ".%06d",
                                static_cast<int>(clock.subseconds().count()));
    }
    return std::string(text, length) + "+00:00";
}

std::optional<SystemTime> parse_iso_datetime(std::string_view text) {
    Reader in(text);
    const auto date = read_date(in);
    if (!date) {
        return std::nullopt;
    }
    microseconds time_of_day{0};
    microseconds offset{0};
    if (!in.at_end()) {
        if (!in.skip('T') && !in.skip(' ')) {
            return std::nullopt;
        }
        const auto time = read_time(in);
        if (!time) {
            return std::nullopt;
        }
        time_of_day = *time;
        if (!in.at_end()) {
            const auto read = read_offset(in);
            if (!read || *read >= hours{24} || *read <= -hours{24}) {
                return std::nullopt;
            }
            offset = *read;
        }
    }
    if (!in.at_end()) {
        return std::nullopt;
    }
    // The clock's nanosecond count spans only the years 1678 to 2262.
    const sys_time<microseconds> when = *date + time_of_day - offset;
    if (when < ceil<microseconds>(SystemTime::min()) || when > floor<microseconds>(SystemTime::max())) {
        return std::nullopt;
    }
    return time_point_cast<SystemTime::duration>(when);
}

} // namespace sorvane
