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

std::string join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += items[i];
    }
    return out;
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
    std::string block = "\n=== 수동 변환 이벤트 ===\n";
    block += "시간: " + std::string(timestamp) + "\n";
    block += "대상 폴더: " + std::string(target_path) + "\n";
    block += "성공: " + std::to_string(converted.size()) + "개\n";
    block += "실패: " + std::to_string(failed.size()) + "개\n";
    if (!converted.empty()) {
        block += "변환된 파일: " + join(converted, ", ") + "\n";
    }
    if (!failed.empty()) {
        block += "실패한 파일: " + join(failed, ", ") + "\n";
    }
    block += "========================\n\n";
    return printable_utf8(block);
}

} // namespace sorvane
