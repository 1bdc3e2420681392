#include "shared/log_format.h"

#include "shared/unicode_names.h"

#include <ctime>

namespace sorvane {
namespace {

std::string format_local(Clock::time_point when, const char* pattern) {
    const std::time_t seconds = Clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char buffer[64];
    const size_t n = std::strftime(buffer, sizeof buffer, pattern, &local);
    return std::string(buffer, n);
}

std::string join(const std::vector<std::string>& items) {
    size_t size = items.empty() ? 0 : 2 * (items.size() - 1);
    for (const auto& item : items) {
        size += item.size();
    }
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += items[i];
    }
    return out;
}

// The text itself when it is UTF-8, else an escaped copy kept in `storage`.
std::string_view printable_view(std::string_view text, std::string& storage) {
    if (is_valid_utf8(text)) {
        return text;
    }
    storage = printable_utf8(text);
    return storage;
}

} // namespace

std::string format_log_timestamp(Clock::time_point when) { return format_local(when, "%Y-%m-%d %H:%M:%S"); }
std::string format_log_date(Clock::time_point when) { return format_local(when, "%Y-%m-%d"); }

std::string format_log_line(std::string_view timestamp, std::string_view message) {
    std::string line;
    line.reserve(timestamp.size() + message.size() + 4);
    line += '[';
    line += timestamp;
    line += "] ";
    line += printable_utf8(message);
    line += '\n';
    return line;
}

std::string format_event_block(const std::vector<std::string>& converted, const std::vector<std::string>& failed,
                               std::string_view target_path, std::string_view timestamp) {
    const std::string converted_joined = join(converted);
    const std::string failed_joined = join(failed);
    return EventBlock(converted.size(), converted_joined, failed.size(), failed_joined, target_path, timestamp).text();
}

EventBlock::EventBlock(size_t converted_count, std::string_view converted_joined, size_t failed_count,
                       std::string_view failed_joined, std::string_view target_path, std::string_view timestamp) {
    head_ = "\n=== 수동 변환 이벤트 ===\n";
    head_ += "시간: ";
    head_ += timestamp;
    head_ += "\n대상 폴더: ";
    head_ += printable_utf8(target_path);
    head_ += "\n성공: " + std::to_string(converted_count) + "개\n";
    head_ += "실패: " + std::to_string(failed_count) + "개\n";
    pieces_.push_back(head_);
    if (converted_count > 0) {
        pieces_.insert(pieces_.end(),
                       {"변환된 파일: ", printable_view(converted_joined, converted_escaped_), "\n"});
    }
    if (failed_count > 0) {
        pieces_.insert(pieces_.end(), {"실패한 파일: ", printable_view(failed_joined, failed_escaped_), "\n"});
    }
    pieces_.push_back("========================\n\n");
}

std::string EventBlock::text() const {
    size_t size = 0;
    for (std::string_view piece : pieces_) {
        size += piece.size();
    }
    std::string out;
    out.reserve(size);
    for (std::string_view piece : pieces_) {
        out += piece;
    }
    return out;
}

} // namespace sorvane
